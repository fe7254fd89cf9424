/*
 * Lets the user view or edit one vehicle service, in a frame of controls and in a dialog around
 * it. Initialize copies the caller's service into the dialog, and PrepareInterface fills the
 * controls from that copy. On saving, done runs Validate and then GetValuesFromInterface, which
 * writes the controls back into the dialog's copy, so the object given to Initialize stays
 * unchanged. PrepareInterface has to run before the other two, because it fills the type list they
 * read. Each moment is split over a day picker and a time picker, and ServiceMoment joins the two
 * again.
 */
#include "companies/widgets/BusServiceFrame.h"

#include "companies/model/BasicBusses.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StringList.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One text serves the four date and time pickers, because the rule is about the moments they form
// together.
const QString ServiceDateMark = QStringLiteral("Ważne do|Wartość musi być większa od wartości w polu \"Data\".|0");

// Reads the type pointer stored with a list entry. The prompt entry carries no data, so its empty
// QVariant gives null, just as index -1 does. The pointers come from the caller's type list, which
// has to outlive the entries.
const TBasicParam *BusServiceTypeOf(const QComboBox *aList, int aIndex)
{
    return aIndex < 0 ? nullptr : static_cast<const TBasicParam *>(aList->itemData(aIndex).value<void *>());
}

// The whole part of the value is the day at midnight: 45000.75 gives 45000.
double ServiceDayOf(TDateTime aValue)
{
    return std::floor(aValue.Value());
}

// The time of day cut to whole minutes.
double ServiceMinuteOf(TDateTime aValue)
{
    const double time = aValue.Value() - std::floor(aValue.Value());
    // The small addition keeps a time that floating point leaves just short of a minute from
    // falling to the one before: 499.9999999 minutes counts as 500, which is 08:20 and not 08:19.
    // Seconds are cut: 14:30:45 gives 870 minutes, or 14:30.
    return std::floor(time * 24.0 * 60.0 + 1e-6) / (24.0 * 60.0);
}

// Joins the day of one picker with the time of the other and ignores the rest of both values:
// 45000.9 and 45210.5 give 45000.5.
TDateTime ServiceMoment(const TDateTimePicker *aDay, const TDateTimePicker *aTime)
{
    return TDateTime(ServiceDayOf(aDay->DateTime()) + ServiceMinuteOf(aTime->DateTime()));
}

QLabel *ServiceLabel(const QString &aCaption, QWidget *aBuddy)
{
    auto *label = new QLabel(aCaption);
    label->setBuddy(aBuddy);
    return label;
}

} // namespace

TframeBusService::TframeBusService(QWidget *aParent) : QWidget(aParent), FService(Create<TBusService>())
{
    setObjectName(QStringLiteral("frameBusService"));
    cbBusServiceType = new QComboBox;
    cbBusServiceType->setObjectName(QStringLiteral("cbBusServiceType"));
    dtDate = new TDateTimePicker;
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtpDateTime = new TDateTimePicker(nullptr, dtkTime);
    dtpDateTime->setObjectName(QStringLiteral("dtpDateTime"));
    dtValidTo = new TDateTimePicker;
    dtValidTo->setObjectName(QStringLiteral("dtValidTo"));
    dtpValidToTime = new TDateTimePicker(nullptr, dtkTime);
    dtpValidToTime->setObjectName(QStringLiteral("dtpValidToTime"));
    edCurrentMilageServ = NewBusMilageEdit(QStringLiteral("edCurrentMilageServ"));
    chbMilageTo = new QCheckBox;
    chbMilageTo->setObjectName(QStringLiteral("chbMilageTo"));
    jseValidToMilage = NewBusMilageEdit(QStringLiteral("jseValidToMilage"));
    mDescriptionServ = new QPlainTextEdit;
    mDescriptionServ->setObjectName(QStringLiteral("mDescriptionServ"));
    mDescriptionServ->setTabChangesFocus(true);
    LimitPlainTextLength(mDescriptionServ, DescriptionMaxLength);

    auto *form = new QFormLayout;
    form->addRow(ServiceLabel(QStringLiteral("Typ"), cbBusServiceType), cbBusServiceType);
    auto *date = new QHBoxLayout;
    date->addWidget(dtDate, 1);
    date->addWidget(dtpDateTime);
    form->addRow(ServiceLabel(QStringLiteral("Data"), dtDate), date);
    auto *validTo = new QHBoxLayout;
    validTo->addWidget(dtValidTo, 1);
    validTo->addWidget(dtpValidToTime);
    form->addRow(ServiceLabel(QStringLiteral("Ważne do (data)"), dtValidTo), validTo);
    form->addRow(ServiceLabel(QStringLiteral("Przebieg"), edCurrentMilageServ), edCurrentMilageServ);
    // Kept as a member because TypeChanged swaps its text. The running-in caption is long, hence
    // the word wrap.
    lbValidToMilage = ServiceLabel(ValidToMilageCaption, jseValidToMilage);
    lbValidToMilage->setObjectName(QStringLiteral("lbValidToMilage"));
    lbValidToMilage->setWordWrap(true);
    auto *milageTo = new QHBoxLayout;
    milageTo->addWidget(chbMilageTo);
    milageTo->addWidget(jseValidToMilage, 1);
    form->addRow(lbValidToMilage, milageTo);
    form->addRow(ServiceLabel(QStringLiteral("Opis"), mDescriptionServ), mDescriptionServ);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The controls were made without a parent. Adding the form to this widget's own layout makes
    // them children of the frame, which then deletes them.
    layout->addLayout(form);

    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtValidTo),
                             static_cast<QWidget *>(dtpDateTime), static_cast<QWidget *>(dtpValidToTime)})
        fErrors.Add(control, ServiceDateMark);
    fErrors.Add(cbBusServiceType, QStringLiteral("Typ|Wartość musi być wybrana.|0"));

    connect(cbBusServiceType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
    // The clicked signal follows a user's click and not setChecked, so code that sets the box must
    // set the state of the second mileage itself, as PrepareInterface does.
    connect(chbMilageTo, &QCheckBox::clicked, this, [this] { MilageToClicked(); });
    // While a limit is in use it may not lie below the current mileage. Raising the current value
    // to 1200 pulls a limit of 1000 up to 1200, because a spin box lifts its value to a new
    // minimum.
    connect(edCurrentMilageServ, &QDoubleSpinBox::valueChanged, this, [this](double aValue) {
        if (chbMilageTo->isChecked())
            jseValidToMilage->setMinimum(aValue);
    });
}

// Defaulted here and not in the header, where TBusService is only declared: the unique_ptr needs
// the complete type to delete it.
TframeBusService::~TframeBusService() = default;

// Resets the controls and leaves FService as it is. The pickers share one reading of the clock, so
// the start and the end come out equal, which Validate accepts.
void TframeBusService::Clear()
{
    const TDateTime now = Now();
    for (TDateTimePicker *picker : {dtDate, dtpDateTime, dtValidTo, dtpValidToTime})
        picker->SetDateTime(now);
    cbBusServiceType->setCurrentIndex(cbBusServiceType->count() > 0 ? 0 : -1);
    // Unchecked before the mileages change, so that the valueChanged handler does not touch the
    // minimum of the limit.
    chbMilageTo->setChecked(false);
    jseValidToMilage->setMinimum(0.0);
    edCurrentMilageServ->setValue(0.0);
    jseValidToMilage->setValue(0.0);
    mDescriptionServ->clear();
}

// Gives 0 when the prompt or nothing is selected; Validate treats that as no type chosen.
int TframeBusService::SelectedTypeId() const
{
    const TBasicParam *entry = BusServiceTypeOf(cbBusServiceType, cbBusServiceType->currentIndex());
    return entry ? entry->Id() : 0;
}

void TframeBusService::TypeChanged()
{
    lbValidToMilage->setText(SelectedTypeId() == RunningInType ? RunningInCaption : ValidToMilageCaption);
}

// Switching the limit on lifts it to at least the current mileage. Switching it off leaves the
// number in the disabled box, but GetValuesFromInterface then stores 0.
void TframeBusService::MilageToClicked()
{
    jseValidToMilage->setEnabled(chbMilageTo->isChecked() && !FReadOnly);
    if (chbMilageTo->isChecked())
        jseValidToMilage->setMinimum(edCurrentMilageServ->value());
    else
        jseValidToMilage->setMinimum(0.0);
}

// Fills the type list, resets the controls, loads the service if there is one and then applies the
// read-only state. FService takes a copy, so the defaults set below for missing dates do not reach
// AService. With a null AService the controls stay as Clear left them.
void TframeBusService::PrepareInterface(TBusService *AService, const TBasicParamList *ABusServiceTypeList,
                                        bool AReadOnly)
{
    FReadOnly = AReadOnly;
    cbBusServiceType->clear();
    cbBusServiceType->addItem(ChooseEntry);
    if (ABusServiceTypeList) {
        TStringList entries;
        ABusServiceTypeList->ToStrings(entries, false, 0, 0, true);
        bool stockRemoved = false;
        for (int i = 0; i < entries.Count(); ++i) {
            const auto *entry = static_cast<const TBasicParam *>(entries.Objects(i));
            // The stock type is the vehicle's own, never chosen here.
            if (!stockRemoved && entry->Id() == TBusService::StockServiceType) {
                stockRemoved = true;
                continue;
            }
            cbBusServiceType->addItem(entries.Strings(i), QVariant::fromValue(static_cast<void *>(entries.Objects(i))));
        }
    }
    // Has to follow the filling of the list, so that the prompt at index 0 can be selected, and
    // come before the service's values, which it would wipe.
    Clear();
    if (AService) {
        FService->Assign(AService);
        // A zero date counts as not set. The start is settled first, because a missing end takes
        // its value from it.
        if (FService->Date().Value() == 0)
            FService->SetDate(Now());
        if (FService->ValidTo().Value() == 0)
            FService->SetValidTo(FService->Date());
        dtDate->SetDateTime(TDateTime(ServiceDayOf(FService->Date())));
        dtpDateTime->SetDateTime(TDateTime(ServiceDayOf(FService->Date()) + ServiceMinuteOf(FService->Date())));
        dtValidTo->SetDateTime(TDateTime(ServiceDayOf(FService->ValidTo())));
        dtpValidToTime->SetDateTime(
            TDateTime(ServiceDayOf(FService->ValidTo()) + ServiceMinuteOf(FService->ValidTo())));
        // Starts at 1 because the prompt at index 0 has no type pointer to ask for an Id. If no
        // entry matches, the prompt stays selected and Validate will demand a choice.
        for (int i = 1; i < cbBusServiceType->count(); ++i)
            if (BusServiceTypeOf(cbBusServiceType, i)->Id() == FService->BusServiceType_ID())
                cbBusServiceType->setCurrentIndex(i);
        const double milage = BusMilageShown(FService->CurrentMilage());
        // The mileage already stored becomes the lower bound, so the user can raise it but not go
        // below it.
        edCurrentMilageServ->setMinimum(milage);
        edCurrentMilageServ->setValue(milage);
        jseValidToMilage->setMinimum(milage);
        // A stored limit of 0 means that there is none. The box is then unchecked and the disabled
        // field shows the current mileage.
        chbMilageTo->setChecked(FService->ValidToMilage() != 0);
        jseValidToMilage->setValue(chbMilageTo->isChecked() ? BusMilageShown(FService->ValidToMilage()) : milage);
        mDescriptionServ->setPlainText(FService->Description());
    }
    // Called directly, since the index signal fires only when the index changes and the caption
    // must be right in either case.
    TypeChanged();
    // Setting the box by code did not run MilageToClicked, so the enabled state is worked out here
    // by the same rule.
    jseValidToMilage->setEnabled(chbMilageTo->isChecked() && !AReadOnly);

    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtpDateTime),
                             static_cast<QWidget *>(dtValidTo), static_cast<QWidget *>(dtpValidToTime),
                             static_cast<QWidget *>(cbBusServiceType), static_cast<QWidget *>(chbMilageTo)})
        control->setEnabled(!AReadOnly);
    // Read-only instead of disabled, so that the text can still be selected and copied.
    edCurrentMilageServ->setReadOnly(AReadOnly);
    jseValidToMilage->setReadOnly(AReadOnly);
    mDescriptionServ->setReadOnly(AReadOnly);
    for (QWidget *control : {static_cast<QWidget *>(cbBusServiceType), static_cast<QWidget *>(edCurrentMilageServ),
                             static_cast<QWidget *>(jseValidToMilage), static_cast<QWidget *>(mDescriptionServ)})
        SetControlColours(control, EditorColourScheme().Pair(AReadOnly));
    // Comes after the loop above, as the type list is in both and has to end up with the colours
    // of a required field.
    if (!AReadOnly)
        for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(cbBusServiceType)})
            SetControlColours(control, EditorColourScheme().Required);
}

// Writes to the given service and not to FService. It checks no values itself, so Validate should
// have passed first.
void TframeBusService::GetValuesFromInterface(TBusService *AService)
{
    if (!AService)
        return;
    AService->SetDate(ServiceMoment(dtDate, dtpDateTime));
    AService->SetValidTo(ServiceMoment(dtValidTo, dtpValidToTime));
    // The type object and its ID are set together so that they agree. With the prompt selected
    // both keep their former values.
    if (const TBasicParam *entry = BusServiceTypeOf(cbBusServiceType, cbBusServiceType->currentIndex())) {
        AService->BusServiceType()->Assign(entry);
        AService->SetBusServiceType_ID(entry->Id());
    }
    AService->SetCurrentMilage(BusMilageFromShown(edCurrentMilageServ->value()));
    AService->SetValidToMilage(chbMilageTo->isChecked() ? BusMilageFromShown(jseValidToMilage->value()) : 0);
    AService->SetDescription(mDescriptionServ->toPlainText());
}

// Clears the marks of the previous attempt first, then tests both rules without stopping at the
// first failure, so the user sees the faulty fields together.
bool TframeBusService::Validate()
{
    fErrors.HideAllErrorFrames();
    bool result = true;
    // Equal moments pass. The tolerance of 1e-9 day is under 0.1 ms, so it absorbs rounding but
    // cannot hide a start one minute too late.
    if (ServiceMoment(dtDate, dtpDateTime).Value() > ServiceMoment(dtValidTo, dtpValidToTime).Value() + 1e-9) {
        for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtValidTo),
                                 static_cast<QWidget *>(dtpDateTime), static_cast<QWidget *>(dtpValidToTime)})
            fErrors.SetFrameVisible(control, true);
        result = false;
    }
    if (SelectedTypeId() == 0) {
        fErrors.SetFrameVisible(cbBusServiceType, true);
        result = false;
    }
    if (!result)
        fErrors.SetFocusOnFirstError();
    return result;
}

// ---------------------------------------------------------------------------------------------

TfrmBusService::TfrmBusService(QWidget *aParent) : QDialog(aParent), FBusService(Create<TBusService>())
{
    setObjectName(QStringLiteral("frmBusService"));
    resize(427, 338);
    pCaption = new QLabel(QStringLiteral(" Serwis"));
    pCaption->setObjectName(QStringLiteral("pCaption"));
    QFont font = pCaption->font();
    font.setBold(true);
    pCaption->setFont(font);
    fFrame = new TframeBusService;
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    bitbtnSave = new QPushButton(QStringLiteral("Zapisz"));
    bitbtnSave->setObjectName(QStringLiteral("bitbtnSave"));
    bitbtnSave->setDefault(true);
    bitbtnCancel = new QPushButton(QStringLiteral("Anuluj"));
    bitbtnCancel->setObjectName(QStringLiteral("bitbtnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(bitbtnSave);
    buttons->addWidget(bitbtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pCaption);
    layout->addWidget(fFrame, 1);
    layout->addLayout(buttons);
    // "OK" only looks: it closes as Cancel does.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::reject);
    connect(bitbtnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(bitbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBusService::~TfrmBusService() = default;

// With a null ABusService the window goes on with the service it already holds, so the frame is
// given a service in either case.
void TfrmBusService::Initialize(const TBusService *ABusService, const TBasicParamList *ABusServiceTypeList,
                                bool AReadOnly)
{
    if (ABusService)
        FBusService->Assign(ABusService);
    fFrame->PrepareInterface(FBusService.get(), ABusServiceTypeList, AReadOnly);
    btnOk->setVisible(AReadOnly);
    btnOk->setEnabled(AReadOnly);
    bitbtnSave->setVisible(!AReadOnly);
    bitbtnCancel->setVisible(!AReadOnly);
    fFrame->setFocusPolicy(AReadOnly ? Qt::NoFocus : Qt::TabFocus);
    // Takes over from "Zapisz", which is hidden here, so that Enter presses a visible button.
    if (AReadOnly)
        btnOk->setDefault(true);
}

// QDialog's accept and reject both end here. Returning without the base call keeps the window open
// after a failed check. The values are copied before the base call, so they are in place once the
// dialog has closed. Cancelling skips both steps and leaves the service untouched.
void TfrmBusService::done(int aResult)
{
    if (aResult == QDialog::Accepted) {
        if (!fFrame->Validate())
            return;
        fFrame->GetValuesFromInterface(FBusService.get());
    }
    QDialog::done(aResult);
}
