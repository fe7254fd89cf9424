/*
 * Shows one reduction as a row with a use box and keeps its own entitlement object behind it.
 * PrepareReduction hands that object over, while an item given through PrepareInterface is cloned,
 * so the caller's item stays untouched until GetValuesFromInterface. DoPrepareInterface fills the
 * controls, sets the tick and runs cbUseClick, which colours the row, enables its fields and tells
 * the host. Reading back goes the other way: controls into the row's entitlement, then that
 * entitlement into the caller's item.
 */
#include "residents/widgets/reductions/PersonReductionFrame.h"

#include "platform/strings/StrUtils.h"
#include "residents/model/PersonReduction.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Copies the colour of another role into Window, the role a widget with autoFillBackground paints
// itself with.
void SetBackground(QWidget *aWidget, QPalette::ColorRole aRole)
{
    QPalette palette = aWidget->palette();
    palette.setColor(QPalette::Window, aWidget->palette().color(aRole));
    aWidget->setPalette(palette);
}

} // namespace

TframePersonReduction::TframePersonReduction(QWidget *aParent)
    : TframeBaseEditor(aParent), cbUse(new QCheckBox(this)), pMain(new QWidget(this)), lRedName(new QLabel),
      dtStartDate(TDateTimePicker::MadeWhenShown()), dtEndtDate(TDateTimePicker::MadeWhenShown()),
      edDesc(new QLineEdit), lRedType(new QLabel)
{
    setObjectName(QStringLiteral("framePersonReduction"));
    setFixedHeight(RowHeight);
    setAutoFillBackground(true);
    SetBackground(this, QPalette::Base);
    cbUse->setObjectName(QStringLiteral("cbUse"));
    pMain->setObjectName(QStringLiteral("pMain"));
    lRedName->setObjectName(QStringLiteral("lRedName"));
    lRedName->setMinimumWidth(220);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtEndtDate->setObjectName(QStringLiteral("dtEndtDate"));
    dtEndtDate->SetShowCheckbox(true);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    lRedType->setObjectName(QStringLiteral("lRedType"));
    // Hidden, yet still filled with the group name during preparation.
    lRedType->hide();

    auto *main = new QHBoxLayout(pMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(4);
    main->addWidget(lRedName);
    main->addWidget(dtStartDate);
    main->addWidget(dtEndtDate);
    main->addWidget(lRedType);
    main->addWidget(edDesc, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(cbUse);
    layout->addWidget(pMain, 1);

    // clicked, unlike toggled, is not sent when code calls setChecked, so Clear and
    // DoPrepareInterface can set the tick without calling the host.
    connect(cbUse, &QCheckBox::clicked, this, [this]() { cbUseClick(cbUse); });
}

TframePersonReduction::~TframePersonReduction() = default;

int TframePersonReduction::Reduction_ID() const
{
    return fReduction ? fReduction->Reduction_ID() : 0;
}

bool TframePersonReduction::IfUse() const
{
    return cbUse->isChecked() || (fReduction && fReduction->Id() > 0);
}

bool TframePersonReduction::Ticked() const
{
    return cbUse->isChecked();
}

void TframePersonReduction::PrepareReduction(std::unique_ptr<TPersonReduction> aReduction, bool AReadOnly,
                                             const TPersonReductionRowOptions &aOptions)
{
    // The options come first because DoPrepareInterface reads Held for the tick. fReduction is
    // stored before the preparation, so that the item it receives is recognised as the row's own
    // and not cloned.
    SetOptions(aOptions);
    fReduction = std::move(aReduction);
    PrepareInterface(fReduction.get(), AReadOnly, {});
}

void TframePersonReduction::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 1);
    SetOptions({.Held = AParams[0].AsBoolean()});
}

void TframePersonReduction::Clear()
{
    cbUse->setChecked(false);
    lRedName->clear();
    lRedType->clear();
    edDesc->clear();
    // Both dates start at the present moment; an entitlement without a start or end date leaves
    // them so.
    dtStartDate->SetDateTime(Now());
    dtEndtDate->SetDateTime(Now());
    dtEndtDate->SetChecked(false);
    // The remark is shown here, edited only in the entitlement's own editor.
    edDesc->setReadOnly(true);
    SetControlColours(edDesc, {palette().color(QPalette::ButtonText), palette().color(QPalette::Button)});
}

void TframePersonReduction::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    auto *given = dynamic_cast<TPersonReduction *>(DatabaseItem);
    // Three cases: a foreign item is cloned, the row's own is kept (resetting to it would delete
    // the object in use), and without an item, or with one of another class, the old entitlement
    // is dropped.
    if (given && given != fReduction.get())
        fReduction.reset(static_cast<TPersonReduction *>(given->Clone().release()));
    else if (!given)
        fReduction.reset();
    // From here the frame works on the row's own object, not on the item passed in.
    SetDatabaseItem(fReduction.get());
    if (fReduction) {
        const TPersonReduction &reduction = *fReduction;
        lRedName->setText(reduction.ReductionName());
        if (reduction.ValidFrom().Value() > 0)
            dtStartDate->SetDateTime(reduction.ValidFrom());
        if (reduction.ValidTo().Value() > 0) {
            dtEndtDate->SetDateTime(reduction.ValidTo());
            dtEndtDate->SetChecked(true);
        }
        // The reduction itself not valid at this moment, to the minute.
        const double now = Now().Value();
        // This looks at the reduction's own validity, not at the entitlement's period. An end of 0
        // means no end: at 45000.5 an end of 45000.25 counts as expired, an end of 0 does not.
        const bool notValid = reduction.RedValidFrom().Value() > now ||
                              (reduction.RedValidTo().Value() > 0 && reduction.RedValidTo().Value() < now);
        QPalette names = lRedName->palette();
        // The normal colour is set as well, so a row prepared again with a valid reduction loses
        // its red.
        names.setColor(QPalette::WindowText, notValid ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        lRedName->setPalette(names);
        lRedType->setText(reduction.GroupName());
        // The remark is shown in a single-line field, so line breaks become blanks.
        edDesc->setText(QString(reduction.Description()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        const bool stored = reduction.Id() > 0;
        cbUse->setChecked(!reduction.Deleted() && (stored || FOptions.Held));
    }
    // setChecked sent no click, so the colours and the enabled state are brought into line here;
    // the null sender tells the host that no user did it.
    cbUseClick(nullptr);
    // Must follow cbUseClick, which enables the fields of a ticked row.
    if (AReadOnly)
        pMain->setEnabled(false);
    cbUse->setEnabled(!AReadOnly);
}

void TframePersonReduction::cbUseClick(QObject *Sender)
{
    const bool used = cbUse->isChecked();
    SetBackground(this, used ? QPalette::Base : QPalette::Button);
    pMain->setEnabled(used);
    // Called last, so the host finds the row already in its new state.
    if (OnUseClick)
        OnUseClick(Sender);
}

void TframePersonReduction::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    if (!fReduction || !DatabaseItem)
        return;
    fReduction->SetValidFrom(dtStartDate->DateTime());
    fReduction->SetValidTo(dtEndtDate->Checked() ? dtEndtDate->DateTime() : TDateTime());
    fReduction->SetDescription(Trim(edDesc->text()));
    fReduction->SetDeleted(!cbUse->isChecked());
    // The target's Id is taken over before Assign, so the target keeps its own identity: a stored
    // target with Id 7 is still 7 after a row whose entitlement had Id 0 is read into it.
    fReduction->SetId(DatabaseItem->Id());
    // The target stays with its holder (the resident's list).
    TDatabaseItem *owner = DatabaseItem->Owner();
    DatabaseItem->Assign(fReduction.get());
    if (DatabaseItem->Owner() != owner) {
        DatabaseItem->SetOwner(owner);
        // Set after the owner is restored, so the changed flag comes from the row's entitlement
        // whatever SetOwner did to it.
        DatabaseItem->SetChanged(fReduction->Changed());
    }
}

void TframePersonReduction::mouseDoubleClickEvent(QMouseEvent *aEvent)
{
    FrameDblClick();
    // Accepted here, so the double click does not travel on to the parent widget.
    aEvent->accept();
}
