/*
 * Prepares an editor's controls for an item and walks the widget tree below the frame to fill,
 * clear, lock or colour them. PrepareInterface runs the descendant's DoPrepareInterface with
 * FFilling raised, so that ControlChanged, where the change watcher reports, ignores what the
 * frame writes itself. The walks choose by widget class, some also by Tag, and recurse through
 * containers and tab pages. Requests that concern the window go to the nearest TfrmBaseEditor
 * among the parents, and the code copes with there being none.
 */
#include "ui/editors/BaseEditorFrame.h"

#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlChanges.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>

namespace {

// Direct children only, so that each walk decides for itself whether to enter a control; a
// recursive search would also return the inner parts of combo boxes and views.
QList<QWidget *> ChildControls(QWidget *aParent)
{
    return aParent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// The platform's graphic controls: labels, images and speed buttons, which the read-only walk
// switches whatever their Tag.
bool IsGraphicControl(const QWidget *aControl)
{
    return qobject_cast<const QLabel *>(aControl) || qobject_cast<const QToolButton *>(aControl);
}

bool IsTextEdit(const QWidget *aControl)
{
    return qobject_cast<const QLineEdit *>(aControl) || qobject_cast<const QPlainTextEdit *>(aControl) ||
           qobject_cast<const QTextEdit *>(aControl);
}

void SetTextReadOnly(QWidget *aControl, bool aReadOnly)
{
    if (auto *edit = qobject_cast<QLineEdit *>(aControl))
        edit->setReadOnly(aReadOnly);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(aControl))
        memo->setReadOnly(aReadOnly);
    else if (auto *text = qobject_cast<QTextEdit *>(aControl))
        text->setReadOnly(aReadOnly);
}

// A list or tree: read-only means no editing of its cells.
void SetViewReadOnly(QAbstractItemView *aView, bool aReadOnly)
{
    // The triggers are replaced, not restored: after a call with aReadOnly false the view has
    // these two, whatever it had before.
    aView->setEditTriggers(aReadOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void ClearView(QAbstractItemView *aView)
{
    // The item widgets come before the model test because their built-in models are not
    // QStandardItemModels. Tables and standard models lose their rows only, so the columns stay; a
    // view over another kind of model is left as it is.
    if (auto *tree = qobject_cast<QTreeWidget *>(aView))
        tree->clear();
    else if (auto *list = qobject_cast<QListWidget *>(aView))
        list->clear();
    else if (auto *table = qobject_cast<QTableWidget *>(aView))
        table->setRowCount(0);
    else if (auto *model = qobject_cast<QStandardItemModel *>(aView->model()))
        model->removeRows(0, model->rowCount());
}

// The controls MarkRequiredControls colours when their Tag is the one asked.
bool IsMarkable(const QWidget *aControl)
{
    return qobject_cast<const QLineEdit *>(aControl) || qobject_cast<const QCheckBox *>(aControl) ||
           qobject_cast<const QComboBox *>(aControl) || qobject_cast<const TDateTimePicker *>(aControl) ||
           qobject_cast<const QPlainTextEdit *>(aControl) || qobject_cast<const QTextEdit *>(aControl) ||
           qobject_cast<const QAbstractItemView *>(aControl) || qobject_cast<const QDoubleSpinBox *>(aControl);
}

// The containers MarkRequiredControls looks into.
bool IsMarkedInside(const QWidget *aControl)
{
    // The name test lets a plain QWidget through. A derived class with its own Q_OBJECT reports
    // another name and is entered only when it is a QFrame or QGroupBox. Labels pass as well,
    // since QLabel derives from QFrame.
    return qobject_cast<const QFrame *>(aControl) || qobject_cast<const QGroupBox *>(aControl) ||
           QLatin1String(aControl->metaObject()->className()) == QLatin1String("QWidget");
}

// Runs aWalk on every page of a tab widget after making its first page current.
void ForEachPage(QTabWidget *aTabs, const std::function<void(QWidget *)> &aWalk)
{
    // A walk through here also moves the user back to the first page. An empty tab widget has no
    // page 0 and is not touched.
    if (aTabs->count() > 0)
        aTabs->setCurrentIndex(0);
    for (int i = 0; i < aTabs->count(); ++i)
        aWalk(aTabs->widget(i));
}

} // namespace

TframeBaseEditor::TframeBaseEditor(QWidget *aParent) : QWidget(aParent)
{
    resize(870, 673);
}

TframeBaseEditor::~TframeBaseEditor() = default;

TfrmBaseEditor *TframeBaseEditor::BaseEditorForm() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *form = qobject_cast<TfrmBaseEditor *>(w))
            return form;
    return nullptr;
}

void TframeBaseEditor::PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams)
{
    // Read before anything else, so that the before-event and DoPrepareInterface already see the
    // new options.
    if (!AParams.empty())
        ReadParams(AParams);
    {
        // Lives to the end of the block, so both events and the preparation run with FFilling set.
        // Its destructor puts the earlier value back, which keeps a nested preparation from
        // lowering the flag too early.
        const TFillingControls filling(*this);
        if (OnBeforePrepareInterface)
            OnBeforePrepareInterface(this);
        try {
            DoPrepareInterface(ADatabaseItem, AReadOnly);
        } catch (...) {
            // The exception goes on after the event, so the lines below the block are skipped:
            // Modified keeps its value, and a first preparation that raised starts no watching.
            if (OnAfterPrepareInterface)
                OnAfterPrepareInterface(this);
            throw;
        }
        if (OnAfterPrepareInterface)
            OnAfterPrepareInterface(this);
    }
    SetModified(false);
    // The exchange returns the old flag, so the watcher is installed after the first successful
    // preparation and not again, however often the frame is prepared.
    if (!std::exchange(FWatching, true))
        WatchControlChanges(*this, [this](QObject *aControl) { ControlChanged(aControl); });
}

void TframeBaseEditor::SetModified(bool aValue)
{
    // The signal marks a turn, not a call: setting true twice in a row emits it once.
    if (std::exchange(FModified, aValue) != aValue)
        emit ModifiedChanged(aValue);
}

void TframeBaseEditor::ControlChanged(QObject *aControl)
{
    if (FFilling)
        return;
    SetModified(true);
    // The descendant's hook runs before the outside handler, so OnChanging sees what the hook has
    // already updated, such as an error mark taken away by TframeBaseEditorEx.
    UserChangedControl(aControl);
    if (OnChanging)
        OnChanging(aControl);
}

void TframeBaseEditor::DoPrepareInterface(TDatabaseItem *, bool) {}

void TframeBaseEditor::ReadParams(const TVariantArray &) {}

void TframeBaseEditor::RefuseUnknownParams(const TVariantArray &AParams, std::size_t aKnown) const
{
    // aKnown is a count, so the first unknown value has the number aKnown + 1: three values with
    // aKnown 2 raise an error naming number 3. Fewer values than aKnown pass.
    if (AParams.size() > aKnown)
        throw Exception(QStringLiteral("%1: nieznany parametr nr %2")
                            .arg(QString::fromLatin1(metaObject()->className()))
                            .arg(aKnown + 1));
}

void TframeBaseEditor::DisableFormButtons(bool ADisable)
{
    if (OnDisableButtons)
        OnDisableButtons(this, ADisable);
}

bool TframeBaseEditor::BeforeClose()
{
    // Closing goes ahead unless a handler sets answer to false; without a handler the result is
    // worked out but not used.
    bool answer = true;
    TModalResult result = mrOk;
    if (const TfrmBaseEditor *form = BaseEditorForm())
        result = form->ReadOnly() ? mrNone : form->ModalResult();
    if (OnBeforeClose)
        OnBeforeClose(this, result, answer);
    return answer;
}

void TframeBaseEditor::SetCustomTitleButton(int aNo, int aImageIndex, const std::function<void()> &aOnClick,
                                            const QString &aHint)
{
    if (TfrmBaseEditor *form = BaseEditorForm())
        form->SetCustomTitleButton(aNo, aImageIndex, aOnClick, aHint);
}

void TframeBaseEditor::Maximize()
{
    // A frame nested in another one finds the same window but is not its Frame(), so its call does
    // nothing.
    if (TfrmBaseEditor *form = BaseEditorForm(); form && form->Frame() == this)
        form->Maximize();
}

void TframeBaseEditor::SelectDatabaseItemInComboBox(const TDatabaseItem *ADatabaseItem, QComboBox *AComboBox)
{
    if (!ADatabaseItem || !AComboBox)
        return;
    for (int i = 0; i < AComboBox->count(); ++i) {
        const TDatabaseItem *item = ItemObject(AComboBox, i);
        // The Id is compared together with the class name, because items of different classes can
        // carry the same Id. Entries without an object are passed over, the first match wins, and
        // without a match the current selection stays.
        if (item && item->ClassName() == ADatabaseItem->ClassName() && item->Id() == ADatabaseItem->Id()) {
            AComboBox->setCurrentIndex(i);
            return;
        }
    }
}

void TframeBaseEditor::SelectComboBoxItemById(QComboBox *AComboBox, int AId)
{
    if (!AComboBox)
        return;
    // A negative index means not found and leaves the current entry; handed to setCurrentIndex, -1
    // would clear the selection.
    if (const int index = IndexOfDatabaseItemId(AComboBox, AId); index >= 0)
        AComboBox->setCurrentIndex(index);
}

// Whatever derives from std::exception leaves as Exception, so callers cannot tell the original
// type; anything else passes unchanged. Guarded calls nest: ClearEditorControls calls itself for
// each container, so an error two levels down gets a prefix and a control name at every level on
// its way up.
void TframeBaseEditor::Guarded(const char *aRoutine, QWidget *aControl, const std::function<void()> &aStep) const
{
    try {
        aStep();
    } catch (const std::exception &e) {
        // Exception carries its text as a QString, which is taken as it is; for other exceptions
        // the bytes of what() are read as UTF-8.
        const QString message = dynamic_cast<const Exception *>(&e) ? static_cast<const Exception &>(e).Message()
                                                                    : QString::fromUtf8(e.what());
        QString text = QStringLiteral("%1.%2: %3!")
                           .arg(QLatin1String(metaObject()->className()), QLatin1String(aRoutine), message);
        if (aControl)
            text += QStringLiteral("\r\n>") + aControl->objectName();
        throw Exception(text);
    }
}

void TframeBaseEditor::FillControl(QWidget *AControl, const QString &AText, int AMaxLength)
{
    Guarded("FillControl", AControl, [&]() {
        // The maximum length counts for line edits only. A control of a class not tested here, or
        // nullptr, matches no branch and nothing happens.
        if (auto *edit = qobject_cast<QLineEdit *>(AControl)) {
            // Set before the text, because setText cuts to the limit in force: with an old limit
            // of 5 and a new one of 20, a text of 12 characters would lose 7. An AMaxLength of 0
            // or less gives 32767, the limit a new QLineEdit has.
            edit->setMaxLength(AMaxLength > 0 ? AMaxLength : 32767);
            edit->setText(AText);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(AControl)) {
            memo->setPlainText(AText);
        } else if (auto *label = qobject_cast<QLabel *>(AControl)) {
            label->setText(AText);
        } else if (auto *spin = qobject_cast<QSpinBox *>(AControl)) {
            bool ok = false;
            // Blanks around the number are allowed, so " 12 " gives 12, while an empty text or
            // "1.5" raises. A number outside the spin box's range raises nothing: setValue brings
            // it to the nearer end.
            const int value = AText.trimmed().toInt(&ok);
            if (!ok)
                throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(AText));
            spin->setValue(value);
        }
    });
}

void TframeBaseEditor::FillControlInt(QWidget *AControl, int AMaxLength, qint64 AValue)
{
    // isHidden looks at the control's own state, so a control on a tab page not shown at the
    // moment is still filled; isVisible would be false for it.
    if (AControl && !AControl->isHidden())
        FillControl(AControl, QString::number(AValue), AMaxLength);
}

void TframeBaseEditor::SetReadOnlyToControls(bool AReadOnly, QWidget *AControl, int ATag)
{
    QWidget *control = AControl ? AControl : this;
    // One guard around the whole walk, so an error names the control the walk started from, not
    // the one that failed.
    Guarded("SetReadOnlyToControls", control, [&]() { SetReadOnlyToControl(AReadOnly, control, ATag); });
}

void TframeBaseEditor::SetReadOnlyToControl(bool AReadOnly, QWidget *AControl, int ATag)
{
    const TEditorColourScheme &colours = EditorColourScheme();
    // A control with a fitting Tag is switched here, others are only searched: with ATag 5 a line
    // edit of Tag 3 keeps its state, while a panel of Tag 3 is still entered to find controls of
    // Tag 5. A fitting panel has no branch of its own, so its children are tested against ATag
    // too.
    if (ATag == 0 || ControlTag(AControl) == ATag) {
        if (IsTextEdit(AControl)) {
            SetTextReadOnly(AControl, AReadOnly);
            SetControlColours(AControl, colours.Pair(AReadOnly));
            return;
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(AControl)) {
            SetViewReadOnly(view, AReadOnly);
            SetControlColours(AControl, colours.Pair(AReadOnly));
            return;
        }
        // These are disabled, whereas text edits and views stay enabled, so their content can
        // still be scrolled and selected.
        if (qobject_cast<QCheckBox *>(AControl) || qobject_cast<TDateTimePicker *>(AControl) ||
            qobject_cast<QAbstractSpinBox *>(AControl) || qobject_cast<QRadioButton *>(AControl)) {
            AControl->setEnabled(!AReadOnly);
            SetControlColours(AControl, colours.Pair(AReadOnly));
            return;
        }
        if (qobject_cast<QComboBox *>(AControl)) {
            AControl->setEnabled(!AReadOnly);
            // A combo box open for editing gets the required colours whatever its Tag; the classes
            // above get Pair(false).
            SetControlColours(AControl, AReadOnly ? colours.Pair(true) : colours.Required);
            return;
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(AControl)) {
            // The pages are walked with Tag 0, so a tab widget with a fitting Tag takes along
            // everything on its pages, whatever the Tags there.
            ForEachPage(tabs, [&](QWidget *page) { SetReadOnlyToControl(AReadOnly, page, 0); });
            return;
        }
    }
    // Reached by a tab widget of another Tag: its pages are searched with the same ATag, and the
    // current page does not change.
    if (auto *tabs = qobject_cast<QTabWidget *>(AControl)) {
        for (int i = 0; i < tabs->count(); ++i)
            SetReadOnlyToControl(AReadOnly, tabs->widget(i), ATag);
        return;
    }
    if (qobject_cast<QComboBox *>(AControl) || qobject_cast<QAbstractSpinBox *>(AControl) ||
        qobject_cast<QAbstractItemView *>(AControl) || qobject_cast<TDateTimePicker *>(AControl) ||
        IsTextEdit(AControl))
        return; // a control of another Tag: its inner parts are not the frame's controls
    for (QWidget *child : ChildControls(AControl)) {
        if (IsGraphicControl(child))
            child->setEnabled(!AReadOnly);
        else
            SetReadOnlyToControl(AReadOnly, child, ATag);
    }
}

void TframeBaseEditor::MarkRequiredControls(int ATag, QWidget *AControl)
{
    QWidget *control = AControl ? AControl : this;
    for (QWidget *child : ChildControls(control)) {
        // The order of the tests matters: text edits and item views derive from QFrame, so with
        // IsMarkedInside asked first they would be entered and not coloured.
        if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
            ForEachPage(tabs, [&](QWidget *page) { MarkRequiredControls(ATag, page); });
        } else if (IsMarkable(child)) {
            // A markable control of another Tag keeps its colours and is not entered.
            if (ControlTag(child) == ATag)
                SetControlColours(child, EditorColourScheme().Required);
        } else if (IsMarkedInside(child)) {
            MarkRequiredControls(ATag, child);
        }
    }
}

void TframeBaseEditor::SetReadOnlyAndMarkRequired(bool AReadOnly, int ARequiredTag)
{
    // The frame itself is not a candidate for a mark, hence false; its children are candidates
    // only when the frame is editable, hence !AReadOnly.
    Guarded("SetReadOnlyToControls", this,
            [&]() { ReadOnlyAndRequired(AReadOnly, ARequiredTag, this, false, !AReadOnly); });
}

// The read-only walk of SetReadOnlyToControl (every Tag) with the required walk of
// MarkRequiredControls riding along: a control both colour gets the required colours alone.
void TframeBaseEditor::ReadOnlyAndRequired(bool AReadOnly, int ARequiredTag, QWidget *AControl, bool aMarked,
                                           bool aMarkInside)
{
    const TEditorColourScheme &colours = EditorColourScheme();
    // aMarked says that MarkRequiredControls would have reached this control. With ARequiredTag 1,
    // a line edit of Tag 1 in a group box gets the required colours, but the same edit inside a
    // container that IsMarkedInside refuses gets Pair(AReadOnly).
    const bool required = aMarked && IsMarkable(AControl) && ControlTag(AControl) == ARequiredTag;
    const auto colour = [&](const TColourPair &aPair) {
        SetControlColours(AControl, required ? colours.Required : aPair);
    };
    if (IsTextEdit(AControl)) {
        SetTextReadOnly(AControl, AReadOnly);
        colour(colours.Pair(AReadOnly));
        return;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(AControl)) {
        SetViewReadOnly(view, AReadOnly);
        colour(colours.Pair(AReadOnly));
        return;
    }
    if (qobject_cast<QCheckBox *>(AControl) || qobject_cast<TDateTimePicker *>(AControl) ||
        qobject_cast<QAbstractSpinBox *>(AControl) || qobject_cast<QRadioButton *>(AControl)) {
        AControl->setEnabled(!AReadOnly);
        colour(colours.Pair(AReadOnly));
        return;
    }
    if (qobject_cast<QComboBox *>(AControl)) {
        AControl->setEnabled(!AReadOnly);
        colour(AReadOnly ? colours.Pair(true) : colours.Required);
        return;
    }
    // MarkRequiredControls enters a tab widget without asking IsMarkedInside, so aMarkInside is
    // not used here and aMarked takes its place for the pages' children.
    if (auto *tabs = qobject_cast<QTabWidget *>(AControl)) {
        // The required walk looks at the pages' children (not the pages) of a tab widget it reaches.
        ForEachPage(tabs, [&](QWidget *page) { ReadOnlyAndRequired(AReadOnly, ARequiredTag, page, false, aMarked); });
        return;
    }
    for (QWidget *child : ChildControls(AControl)) {
        // Tab widgets aside, marking goes down only while each container on the way passes
        // IsMarkedInside. One that fails ends it for what lies below, while the read-only state
        // still goes on down.
        const bool markInside = aMarkInside && IsMarkedInside(child);
        if (IsGraphicControl(child)) {
            child->setEnabled(!AReadOnly);
            // The read-only walk does not enter labels and tool buttons, but the required walk
            // does enter a label, being a QFrame; its children are therefore marked by a call of
            // their own.
            if (markInside)
                MarkRequiredControls(ARequiredTag, child);
        } else {
            ReadOnlyAndRequired(AReadOnly, ARequiredTag, child, aMarkInside, markInside);
        }
    }
}

void TframeBaseEditor::ClearEditorControls(QWidget *AWinControl)
{
    QWidget *control = AWinControl ? AWinControl : this;
    Guarded("ClearEditorControls", control, [&]() {
        // Containers and pages are cleared by calling this virtual method again, so a descendant's
        // override is also called for each of them, not just for the frame.
        for (QWidget *child : ChildControls(control)) {
            if (auto *edit = qobject_cast<QLineEdit *>(child)) {
                edit->clear();
            } else if (auto *view = qobject_cast<QAbstractItemView *>(child)) {
                ClearView(view);
            } else if (auto *check = qobject_cast<QCheckBox *>(child)) {
                check->setChecked(false);
            } else if (auto *picker = qobject_cast<TDateTimePicker *>(child)) {
                picker->SetChecked(false);
                picker->SetDateTime(Date());
            } else if (auto *memo = qobject_cast<QPlainTextEdit *>(child)) {
                memo->clear();
            } else if (auto *text = qobject_cast<QTextEdit *>(child)) {
                text->clear();
            } else if (auto *combo = qobject_cast<QComboBox *>(child)) {
                // The first entry counts as the cleared state; -1, no selection, serves a combo
                // box without entries.
                combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            } else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(child)) {
                // A number cannot be empty, so the minimum stands for it: a range from -10 to 10
                // ends at -10, not 0. QSpinBox and radio buttons match no branch and keep their
                // values.
                decimal->setValue(decimal->minimum());
            } else if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
                ForEachPage(tabs, [&](QWidget *page) { ClearEditorControls(page); });
            } else if (qobject_cast<QFrame *>(child) || qobject_cast<QGroupBox *>(child) ||
                       QLatin1String(child->metaObject()->className()) == QLatin1String("QWidget")) {
                ClearEditorControls(child);
            }
        }
    });
}

void TframeBaseEditor::SetDateTimePicker(TDateTimePicker *APicker, TDateTime AValue, bool AKeepValue)
{
    // The check box is set after the date in both cases, so its final state is the one given here,
    // whatever SetDateTime does to it.
    if (AValue.Value() <= 0) {
        if (!AKeepValue)
            APicker->SetDateTime(Now());
        APicker->SetChecked(false);
    } else {
        APicker->SetDateTime(AValue);
        APicker->SetChecked(true);
    }
}

TDateTime TframeBaseEditor::GetDateTimePicker(const TDateTimePicker *APicker)
{
    return GetDatePickerValue(APicker);
}
