/*
 * Fills and reads the controls of editor windows and ties data objects to the entries of combo and
 * list boxes. The objects attached to a box belong to one store, a named child of the box, while
 * an entry carries just its object's address as a number under an item role of its own. A lookup
 * goes from entry to address to object, so an address is good only while the store lives. The
 * remaining functions choose by the control's widget class, or hook a text change signal to keep a
 * rule on what is typed.
 */
#include "ui/editors/ControlsHelper.h"

#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>

#include <vector>

namespace {

// Keeps the objects attached to one box; a child of the box, so it goes with it.
class TAttachedItems final : public QObject
{
public:
    // The name is what Keep and FreeAttached find the store by: the class has no meta-object of
    // its own, so its type would not tell it from the box's other children.
    explicit TAttachedItems(QObject *aBox) : QObject(aBox) { setObjectName(QStringLiteral("AttachedItems")); }
    std::vector<std::unique_ptr<TDatabaseItem>> Items;
};

// Lies above Qt::UserRole, leaving that role, the default one for an entry's user data, free for
// other use.
constexpr int ObjectRole = Qt::UserRole + 0x7E1;

TDatabaseItem *Keep(QObject *aBox, std::unique_ptr<TDatabaseItem> aItem)
{
    auto *store = aBox->findChild<TAttachedItems *>(QStringLiteral("AttachedItems"), Qt::FindDirectChildrenOnly);
    if (!store)
        store = new TAttachedItems(aBox);
    // Growing the vector moves the pointers, not the objects, so addresses already written into
    // entries stay right.
    store->Items.push_back(std::move(aItem));
    return store->Items.back().get();
}

// An entry without an object yields an invalid QVariant, which reads as 0 and so becomes nullptr.
TDatabaseItem *FromVariant(const QVariant &aValue)
{
    return reinterpret_cast<TDatabaseItem *>(aValue.value<quintptr>());
}

// Scans from entry 0 and passes over entries without an object: with the Ids 5, none, 7, a search
// for 7 gives 2.
template <class Box> int IndexOfId(const Box *aBox, int AId)
{
    for (int i = 0; i < aBox->count(); ++i)
        if (const TDatabaseItem *item = ItemObject(aBox, i); item && item->Id() == AId)
            return i;
    return -1;
}

// Deleting the store destroys the attached objects with it. Without a store this deletes a null
// pointer, which does nothing; the next attachment makes a new store.
void FreeAttached(QObject *aBox)
{
    delete aBox->findChild<TAttachedItems *>(QStringLiteral("AttachedItems"), Qt::FindDirectChildrenOnly);
}

// A null control ends here too: qobject_cast gives null for it, no branch of the callers matches,
// and the text names the class nil.
[[noreturn]] void UnknownClass(const char *aKind, const QWidget *AControl)
{
    throw Exception(QStringLiteral("FillControlValue(%1): Nieznana klasa %2")
                        .arg(QLatin1String(aKind),
                             AControl ? QLatin1String(AControl->metaObject()->className()) : QLatin1String("nil")));
}

} // namespace

void AddItemWithObject(QComboBox *aBox, const QString &aText, std::unique_ptr<TDatabaseItem> aItem)
{
    const auto address = reinterpret_cast<quintptr>(Keep(aBox, std::move(aItem)));
    aBox->addItem(aText);
    aBox->setItemData(aBox->count() - 1, QVariant::fromValue(address), ObjectRole);
}

void AddItemWithObject(QListWidget *aBox, const QString &aText, std::unique_ptr<TDatabaseItem> aItem)
{
    const auto address = reinterpret_cast<quintptr>(Keep(aBox, std::move(aItem)));
    // The constructor appends the entry and gives it to the list box; the object stays with the
    // store, so removing an entry alone does not free its object.
    auto *entry = new QListWidgetItem(aText, aBox);
    entry->setData(ObjectRole, QVariant::fromValue(address));
}

TDatabaseItem *ItemObject(const QComboBox *aBox, int aIndex)
{
    // The range test also covers -1, the index of a combo with nothing selected.
    return aBox && aIndex >= 0 && aIndex < aBox->count() ? FromVariant(aBox->itemData(aIndex, ObjectRole)) : nullptr;
}

TDatabaseItem *ItemObject(const QListWidget *aBox, int aIndex)
{
    const QListWidgetItem *entry = aBox ? aBox->item(aIndex) : nullptr;
    return entry ? FromVariant(entry->data(ObjectRole)) : nullptr;
}

int IndexOfDatabaseItemId(const QComboBox *aBox, int AId)
{
    return IndexOfId(aBox, AId);
}

int IndexOfDatabaseItemId(const QListWidget *aBox, int AId)
{
    return IndexOfId(aBox, AId);
}

int ComboBoxSelectedId(const QComboBox *ACombo, int ADefault)
{
    if (!ACombo)
        return ADefault;
    // In an editable combo the typed text can differ from the selected entry, so the text decides.
    // The match is case sensitive: with an entry "Abc", the text "abc" finds nothing and gives
    // ADefault.
    const int entry =
        ACombo->isEditable() ? ACombo->findText(ACombo->currentText(), Qt::MatchExactly) : ACombo->currentIndex();
    const TDatabaseItem *item = ItemObject(ACombo, entry);
    return item ? item->Id() : ADefault;
}

// The entries go first, so that nothing told of the change meets a freed object.
void StringsFreeObjects(QComboBox *AStrings)
{
    if (!AStrings)
        return;
    AStrings->clear();
    FreeAttached(AStrings);
}

void StringsFreeObjects(QListWidget *AStrings)
{
    if (!AStrings)
        return;
    AStrings->clear();
    FreeAttached(AStrings);
}

void ComboBoxFreeObjects(QComboBox *ACombo)
{
    StringsFreeObjects(ACombo);
}

// A spin box clamps to its range: with a maximum of 99, the value 150 is shown as 99.
void FillControlValue(QWidget *AControl, int AValue)
{
    if (auto *label = qobject_cast<QLabel *>(AControl))
        label->setText(QString::number(AValue));
    else if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        edit->setText(QString::number(AValue));
    else if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        spin->setValue(AValue);
    else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(AControl))
        decimal->setValue(AValue);
    else if (auto *combo = qobject_cast<QComboBox *>(AControl))
        combo->setCurrentIndex(IndexOfDatabaseItemId(combo, AValue));
    else if (auto *list = qobject_cast<QListWidget *>(AControl))
        list->setCurrentRow(IndexOfDatabaseItemId(list, AValue));
    else
        UnknownClass("Integer", AControl);
}

void FillControlValueStr(QWidget *AControl, const QString &AValue)
{
    if (auto *label = qobject_cast<QLabel *>(AControl))
        label->setText(AValue);
    else if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        edit->setText(AValue);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(AControl))
        memo->setPlainText(AValue);
    else if (auto *text = qobject_cast<QTextEdit *>(AControl))
        text->setPlainText(AValue);
    else
        UnknownClass("String", AControl);
}

// A value of zero or less stands for no date. The picker then holds the present moment, and the
// cleared check is what marks it as unset.
void SetDatePickerValue(TDateTimePicker *APicker, TDateTime AValue)
{
    if (AValue.Value() <= 0) {
        APicker->SetDateTime(Now());
        APicker->SetChecked(false);
    } else {
        APicker->SetDateTime(AValue);
        APicker->SetChecked(true);
    }
}

// The check counts only when the picker shows its check box; without one the date is taken as it
// is. Another kind of control, or null, gives a default TDateTime.
TDateTime GetDatePickerValue(const QWidget *AControl)
{
    const auto *picker = qobject_cast<const TDateTimePicker *>(AControl);
    if (!picker || (picker->ShowCheckbox() && !picker->Checked()))
        return TDateTime();
    return TDateTime(picker->DateTime().DatePart());
}

int GetSpinEditValue(const QWidget *AControl)
{
    if (const auto *spin = qobject_cast<const QSpinBox *>(AControl))
        return spin->value();
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (const auto *decimal = qobject_cast<const QDoubleSpinBox *>(AControl))
        return static_cast<int>(decimal->value());
    return 0;
}

// The signal comes after the edit, so the surplus goes from the end of the whole text: with a
// limit of 5, typing X before "abcde" leaves "Xabcd" and the cursor at 1.
void LimitPlainTextLength(QPlainTextEdit *aMemo, int aMaxLength)
{
    QObject::connect(aMemo, &QPlainTextEdit::textChanged, aMemo, [aMemo, aMaxLength]() {
        const QString text = aMemo->toPlainText();
        if (text.size() <= aMaxLength)
            return;
        // Without the blocker, setPlainText would enter this handler again.
        const QSignalBlocker blocker(aMemo);
        // Read before the text is replaced, since that resets the cursor, and capped because a
        // paste can leave it beyond the shortened text.
        const int position = std::min(aMemo->textCursor().position(), aMaxLength);
        aMemo->setPlainText(text.left(aMaxLength));
        QTextCursor cursor = aMemo->textCursor();
        cursor.setPosition(position);
        aMemo->setTextCursor(cursor);
    });
}

void KeepOneLine(QLineEdit *aEdit)
{
    QObject::connect(aEdit, &QLineEdit::textChanged, aEdit, [aEdit](const QString &aText) {
        if (!aText.contains(QLatin1Char('\r')) && !aText.contains(QLatin1Char('\n')))
            return;
        QString text = aText;
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        // Emits textChanged once more; that second run finds no line break and returns, so the
        // recursion ends there.
        aEdit->setText(text);
    });
}
