/*
 * Edits one reduction group through a working copy. DoPrepareInterface fills the controls from the
 * group and clones its parameters into fParameters, which the list displays row by row; Validate
 * checks the name, and GetValuesFromInterface writes the controls and fresh clones back. The group
 * is therefore untouched until that last call, and the editor's clones remain usable after it.
 */
#include "cards/widgets/TFarePriceReductionGroupFrame.h"

#include "cards/model/FarePriceReduction.h"
#include "ui/widgets/CommonDM.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

constexpr int GroupLabelLeft = 8;
constexpr int GroupFieldLeft = 90;
constexpr int GroupFieldWidth = 340;
constexpr int GroupRowHeight = 22;
const QString GroupNameError = QStringLiteral("Nazwa|Pole musi byc unikatowe oraz nie może być puste.|0");

// The caption ends 4 pixels before the field: from 8, with a width of 90 - 8 - 4 = 78, it reaches
// 86. It starts 2 pixels lower than the field beside it.
QLabel *GroupCaption(QWidget *aParent, const char *aName, const QString &aText, int aTop)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aName));
    label->setGeometry(GroupLabelLeft, aTop + 2, GroupFieldLeft - GroupLabelLeft - 4, GroupRowHeight - 2);
    return label;
}

} // namespace

// The layout is fixed, so a moved control must still fit the design size: the fields end at 90 +
// 340 = 430 of 440 pixels, the list at 152 + 168 = 320 of 330.
TframeFarePriceReductionGroup::TframeFarePriceReductionGroup(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameFarePriceReductionGroup"));
    resize(DesignWidth, DesignHeight);
    GroupCaption(this, "lblName", QStringLiteral("Nazwa"), 8);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setGeometry(GroupFieldLeft, 8, GroupFieldWidth, GroupRowHeight);
    cbReadOnly = new QCheckBox(QStringLiteral("tylko do odczytu"), this);
    cbReadOnly->setObjectName(QStringLiteral("cbReadOnly"));
    cbReadOnly->setGeometry(GroupFieldLeft, 36, GroupFieldWidth, GroupRowHeight);
    GroupCaption(this, "lblDesc", QStringLiteral("Opis"), 64);
    memDesc = new QPlainTextEdit(this);
    memDesc->setObjectName(QStringLiteral("memDesc"));
    memDesc->setGeometry(GroupFieldLeft, 64, GroupFieldWidth, 80);
    lblParams = GroupCaption(this, "lblParams", QStringLiteral("Parametry"), 152);
    lviewParams = new QTreeWidget(this);
    lviewParams->setObjectName(QStringLiteral("lviewParams"));
    lviewParams->setGeometry(GroupFieldLeft, 152, GroupFieldWidth, 168);
    lviewParams->setRootIsDecorated(false);
    lviewParams->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The parameters are for display only; GetValuesFromInterface relies on fParameters, so text
    // typed into a row would be lost.
    lviewParams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lviewParams->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Wartość")});
    fErrors.Add(edName, GroupNameError);
}

// Defined here because the header only forward-declares the parameter class, and destroying the
// unique_ptr elements needs the complete type.
TframeFarePriceReductionGroup::~TframeFarePriceReductionGroup() = default;

// Blanks around the number and a plus sign go as well: " -007 " gives "-7".
QString TframeFarePriceReductionGroup::ParameterValueText(const QString &aValue)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!wholeNumber.match(aValue).hasMatch())
        return aValue;
    // The pattern sets no limit on length, so a number too large for 64 bits, such as twenty
    // nines, fails to convert and is shown as stored.
    bool ok = false;
    const qint64 number = aValue.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : aValue;
}

void TframeFarePriceReductionGroup::Clear()
{
    const TFillingControls filling(*this);
    edName->clear();
    memDesc->clear();
    // The rows and the clones behind them are emptied together, as both must list the same
    // parameters in the same order.
    lviewParams->clear();
    fParameters.clear();
    cbReadOnly->setChecked(false);
    cbReadOnly->setEnabled(true);
}

// An item that is null or of another type leaves an empty, editable form.
void TframeFarePriceReductionGroup::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    Clear();
    // Marks from an earlier failed Validate would otherwise stay on the newly loaded group.
    fErrors.HideAllErrorFrames();
    const TFillingControls filling(*this);
    const auto *group = dynamic_cast<const TFarePriceReductionGroup *>(ADatabaseItem);
    bool readOnly = false;
    if (group) {
        SetDatabaseItem(ADatabaseItem);
        edName->setText(group->Name());
        cbReadOnly->setChecked(group->ReadOnly());
        memDesc->setPlainText(group->Description());
        // Both must hold: a group marked read-only stays editable when the caller does not ask for
        // read-only, and so does an unmarked group when the caller does.
        readOnly = AReadOnly && group->ReadOnly();
        for (const TDatabaseItem *item : *group->Parameters()) {
            const auto *parameter = dynamic_cast<const TFarePriceReductionGroupParameter *>(item);
            if (!parameter)
                continue;
            std::unique_ptr<TFarePriceReductionGroupParameter> copy = Create<TFarePriceReductionGroupParameter>();
            copy->Assign(parameter);
            // The row belongs to the tree, which is passed as its parent, so the pointer is not
            // kept.
            auto *row = new QTreeWidgetItem(lviewParams, {copy->Name(), ParameterValueText(copy->Value())});
            Q_UNUSED(row);
            fParameters.push_back(std::move(copy));
        }
        lviewParams->resizeColumnToContents(0);
        lviewParams->resizeColumnToContents(1);
    }
    SetReadOnly(readOnly);
    // The mark is shown but cannot be changed here, even when the rest is editable; Clear enables
    // the box, so this has to come after it.
    cbReadOnly->setEnabled(false);
    SetReadOnlyToControls(readOnly, edName);
    SetReadOnlyToControls(readOnly, memDesc);
    SetControlColours(lviewParams, EditorColourScheme().Pair(true));
    if (!readOnly)
        SetControlColours(edName, EditorColourScheme().Required);
}

void TframeFarePriceReductionGroup::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *group = dynamic_cast<TFarePriceReductionGroup *>(ADatabaseItem);
    if (!group)
        return;
    group->SetName(edName->text());
    group->SetDescription(memDesc->toPlainText());
    group->SetReadOnly(cbReadOnly->isChecked());
    // The group's list is replaced as a whole. New clones go in rather than the editor's own, so
    // fParameters stays intact and a second call gives the same result.
    group->Parameters()->Clear();
    for (const std::unique_ptr<TFarePriceReductionGroupParameter> &parameter : fParameters) {
        std::unique_ptr<TFarePriceReductionGroupParameter> copy =
            Create<TFarePriceReductionGroupParameter>(static_cast<TDatabaseItem *>(group));
        copy->Assign(parameter.get());
        copy->SetOwner(group);
        group->Parameters()->Add(std::move(copy));
    }
}

bool TframeFarePriceReductionGroup::Validate()
{
    const bool valid = !edName->text().trimmed().isEmpty();
    // Called on success too, which removes the mark of an earlier failure. A name made only of
    // blanks fails.
    fErrors.SetFrameVisible(edName, !valid);
    if (!valid)
        fErrors.SetFocusOnFirstError();
    return valid;
}
