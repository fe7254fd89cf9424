/*
 * Edits one entitlement: its reduction, its period and a remark. DoPrepareInterface fills the
 * controls from the item and GetValuesFromInterface writes them back, while the reduction picker
 * sets the reduction's id and group name in the item at once, as no control holds them. Validate
 * checks the controls, and compares the period with the other entitlements in the options' list
 * when one was given. Dates are compared by whole days, and an end of 0 stands for an open period.
 */
#include "residents/widgets/reductions/PersonReductionEditorFrame.h"

#include "core/objects/DatabaseItemList.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/PersonReduction.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace {

// The largest date-time value: an open end.
constexpr double OpenEnd = 2958465.99999;

// Drops the time of day: 45000.75 becomes 45000.
double DayOf(double aValue)
{
    return std::floor(aValue);
}

} // namespace

TframePersonReductionEditor::TframePersonReductionEditor(QWidget *aParent)
    : TframeBaseEditor(aParent), edName(new QLineEdit), BitBtnReduction(new QPushButton(QStringLiteral("..."))),
      edValidFrom(new TDateTimePicker), edValidTo(new TDateTimePicker), mDesc(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("framePersonReductionEditor"));
    resize(420, 200);
    edName->setObjectName(QStringLiteral("edName"));
    SetControlTag(edName, RequiredControlTag);
    BitBtnReduction->setObjectName(QStringLiteral("BitBtnReduction"));
    BitBtnReduction->setFixedWidth(28);
    edValidFrom->setObjectName(QStringLiteral("edValidFrom"));
    edValidTo->setObjectName(QStringLiteral("edValidTo"));
    edValidTo->SetShowCheckbox(true);
    mDesc->setObjectName(QStringLiteral("mDesc"));
    mDesc->setTabChangesFocus(true);
    LimitPlainTextLength(mDesc, DescriptionMaxLength);

    const auto label = [](const QString &aCaption, QWidget *aBuddy) {
        auto *result = new QLabel(aCaption);
        result->setBuddy(aBuddy);
        return result;
    };
    // The controls were created without a parent; adding them to this layout makes them children
    // of the frame, which then deletes them.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(label(QStringLiteral("Ulga"), edName), 0, 0);
    layout->addWidget(edName, 0, 1, 1, 3);
    layout->addWidget(BitBtnReduction, 0, 4);
    layout->addWidget(label(QStringLiteral("Ważna od"), edValidFrom), 1, 0);
    layout->addWidget(edValidFrom, 1, 1);
    layout->addWidget(label(QStringLiteral("Ważna do"), edValidTo), 1, 2);
    layout->addWidget(edValidTo, 1, 3, 1, 2);
    layout->addWidget(label(QStringLiteral("Opis"), mDesc), 2, 0, Qt::AlignTop);
    layout->addWidget(mDesc, 2, 1, 1, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(2, 1);

    connect(BitBtnReduction, &QPushButton::clicked, this, &TframePersonReductionEditor::BitBtnReductionClick);
    fErrors.Add(edName, NameErrorMessage);
    fErrors.Add(edValidTo, ValidToErrorMessage);
}

TframePersonReductionEditor::~TframePersonReductionEditor() = default;

void TframePersonReductionEditor::Clear()
{
    ClearEditorControls();
}

void TframePersonReductionEditor::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 3);
    TPersonReductionEditorOptions options;
    // The options are replaced as a whole, so fewer than three parameters, or an object of another
    // type in the third, leave no list and switch the repeat check off.
    if (AParams.size() >= 3)
        options.ReductionList = dynamic_cast<const TDatabaseItemList *>(AParams[2].AsObject());
    SetOptions(options);
}

void TframePersonReductionEditor::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    // Null when the item is of another class; the controls then stay cleared, and the picker and
    // the repeat check do nothing.
    fPersonReduction = dynamic_cast<TPersonReduction *>(DatabaseItem);
    SetReadOnly(AReadOnly);
    if (fPersonReduction) {
        edName->setText(fPersonReduction->ReductionName());
        SetDateTimePicker(edValidFrom, fPersonReduction->ValidFrom(), false);
        SetDateTimePicker(edValidTo, fPersonReduction->ValidTo(), false);
        edValidTo->SetChecked(fPersonReduction->ValidTo().Value() > 0);
        // An Id of 0 marks an entitlement not stored yet: it starts today with an open end,
        // whatever dates the item carried.
        if (fPersonReduction->Id() == 0) {
            edValidFrom->SetDateTime(Now());
            edValidTo->SetDateTime(Now());
            edValidTo->SetChecked(false);
        }
        mDesc->setPlainText(fPersonReduction->Description().left(DescriptionMaxLength));
    }
    SetReadOnlyAndMarkRequired(AReadOnly, RequiredControlTag);
    // The name comes only from the reduction picker.
    edName->setReadOnly(true);
    BitBtnReduction->setEnabled(!AReadOnly);
    edValidFrom->setEnabled(!AReadOnly);
    edValidTo->setEnabled(!AReadOnly);
    mDesc->setEnabled(!AReadOnly);
    SetControlColours(edName, EditorColourScheme().Pair(true));
}

void TframePersonReductionEditor::BitBtnReductionClick()
{
    if (!fPersonReduction)
        return;
    // The id goes in as the present choice and comes back as the new one. Cancelling the picker
    // returns before the item is touched.
    int id = fPersonReduction->Reduction_ID();
    TVariantArray values;
    if (!ChoiceFarePriceReduction(id, dmMain(), &values))
        return;
    fPersonReduction->SetReduction_ID(id);
    // The picker's first value is the reduction's name, the second its group name; each is used
    // only when present.
    if (!values.empty())
        edName->setText(values[0].AsString());
    if (values.size() > 1)
        fPersonReduction->SetGroupName(values[1].AsString());
    ControlChanged(edName);
}

void TframePersonReductionEditor::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *reduction = dynamic_cast<TPersonReduction *>(DatabaseItem);
    if (!reduction)
        return;
    reduction->SetValidFrom(edValidFrom->DateTime());
    // An unticked end is stored as an empty date, whatever day the picker still shows.
    reduction->SetValidTo(edValidTo->Checked() ? edValidTo->DateTime() : TDateTime());
    reduction->SetDescription(mDesc->toPlainText());
    reduction->SetReductionName(edName->text());
}

// Looks for another entitlement of the same reduction whose period shares at least one day with
// the one in the controls. Start and end come from the controls, since the item may still hold the
// old dates; the reduction's id comes from the item, where the picker has put it.
bool TframePersonReductionEditor::RepeatsAnother() const
{
    if (!FOptions.ReductionList || !fPersonReduction)
        return false;
    const double newEnd = edValidTo->Checked() ? edValidTo->DateTime().Value() : OpenEnd;
    const double newStart = edValidFrom->DateTime().Value();
    for (const TDatabaseItem *item : *FOptions.ReductionList) {
        const auto *entry = dynamic_cast<const TPersonReduction *>(item);
        if (!entry || entry->Reduction_ID() != fPersonReduction->Reduction_ID())
            continue;
        // The entry being edited may stand in the list itself, or as the stored original.
        if (entry == fPersonReduction || (fPersonReduction->Id() > 0 && entry->Id() == fPersonReduction->Id()))
            continue;
        const double entryEnd = entry->ValidTo().Value() == 0 ? OpenEnd : entry->ValidTo().Value();
        // Two periods are apart only if one starts after the other's last day. Against an entry of
        // days 45000 to 45010, a start on 45010 repeats it, while a start on 45011 does not.
        if (DayOf(entry->ValidFrom().Value()) > DayOf(newEnd) || DayOf(newStart) > DayOf(entryEnd))
            continue;
        return true;
    }
    return false;
}

bool TframePersonReductionEditor::Validate()
{
    bool nameValid = !Trim(edName->text()).isEmpty();
    // The name field shares two messages, so this one is put back in case an earlier call left the
    // repeat message there.
    if (!nameValid)
        fErrors.SetFrameMessage(edName, NameErrorMessage);

    // Start and end on the same day pass, even if the end's time is earlier: 45000.9 to 45000.1
    // compares 45000 with 45000.
    const bool periodValid =
        !edValidTo->Checked() || DayOf(edValidFrom->DateTime().Value()) <= DayOf(edValidTo->DateTime().Value());
    fErrors.SetFrameVisible(edValidTo, !periodValid);

    // Compared only once both fields are right by themselves, so an empty name or a reversed
    // period is reported first.
    if (nameValid && periodValid && RepeatsAnother()) {
        fErrors.SetFrameMessage(edName, RepeatErrorMessage);
        nameValid = false;
    }
    // Called for both outcomes, so a mark left by an earlier attempt disappears once the field is
    // right.
    fErrors.SetFrameVisible(edName, !nameValid);
    if (nameValid && periodValid)
        return true;
    fErrors.SetFocusOnFirstError();
    return false;
}
