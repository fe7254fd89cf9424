/*
 * Edits the range of days for the issued-cards report and offers four actions on it. Dates travel
 * from the set to the pickers in PrepareGUI and back in GetValuesFromInterface, where a date value
 * of 0 means an open end and an unticked picker. Every button handler calls Validate first and
 * does nothing more when the range is reversed. The set may be null, in which case the pickers are
 * neither filled nor read.
 */
#include "shell/params/editors/TReportIssuedCardsLPCParameterEditor.h"

#include "core/lpc/LPCReportIssuedCardsParameters.h"
#include "core/util/UserMessages.h"
#include "shell/params/editors/ParameterEditorControls.h"
#include "ui/widgets/DateTimePicker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

TframeReportIssuedCardsLPCParameterEditor::TframeReportIssuedCardsLPCParameterEditor(QWidget *AOwner)
    : TframeTypedParameterEditor(AOwner)
{
    dtpDateFrom = NamedControl<TDateTimePicker>(this, "dtpDateFrom");
    dtpDateTo = NamedControl<TDateTimePicker>(this, "dtpDateTo");
    // Unticked: from the first card, up to the last.
    dtpDateFrom->SetShowCheckbox(true);
    dtpDateTo->SetShowCheckbox(true);
    btnPreviewReport = NamedControl<QPushButton>(this, "btnPreviewReport", QStringLiteral("Pokaż raport"));
    btnGenerateReport = NamedControl<QPushButton>(this, "btnGenerateReport", QStringLiteral("Zapisz raport"));
    btnExportReport = NamedControl<QPushButton>(this, "btnExportReport", QStringLiteral("Eksport do Excela"));
    btnSaveReportSettings =
        NamedControl<QPushButton>(this, "btnSaveReportSettings", QStringLiteral("Zapisz ustawienia raportu"));
    connect(btnPreviewReport, &QPushButton::clicked, this, [this] { Preview(); });
    connect(btnGenerateReport, &QPushButton::clicked, this, [this] { Generate(); });
    connect(btnExportReport, &QPushButton::clicked, this, [this] { Export(); });
    connect(btnSaveReportSettings, &QPushButton::clicked, this, [this] { SaveSettings(); });

    auto *layout = new QGridLayout(this);
    layout->addWidget(Caption(this, QStringLiteral("Karty przypisane od dnia")), 0, 0);
    layout->addWidget(dtpDateFrom, 0, 1);
    layout->addWidget(Caption(this, QStringLiteral("do dnia")), 1, 0);
    layout->addWidget(dtpDateTo, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {btnPreviewReport, btnGenerateReport, btnExportReport, btnSaveReportSettings})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    resize(560, 110);
}

void TframeReportIssuedCardsLPCParameterEditor::PrepareGUI()
{
    TframeBaseParameterEditor::PrepareGUI();
    const TLPCReportIssuedCardsParameters *set = Set();
    // The three report actions need a print helper, so their buttons follow its presence. This
    // happens before the null check on the set, so the buttons are right even without one. Saving
    // the settings does not use the helper, hence its button is left out.
    const bool report = ReportPrintHelper() != nullptr;
    for (QPushButton *button : {btnPreviewReport, btnGenerateReport, btnExportReport})
        button->setEnabled(report);
    if (!set)
        return;
    // A stored 0 leaves the box unticked and puts Date() in the picker, so ticking it later starts
    // from a sensible day. A positive value ticks the box and is shown itself.
    dtpDateFrom->SetChecked(set->DateFrom().Value() > 0);
    dtpDateFrom->SetDateTime(set->DateFrom().Value() > 0 ? set->DateFrom() : Date());
    dtpDateTo->SetChecked(set->DateTo().Value() > 0);
    dtpDateTo->SetDateTime(set->DateTo().Value() > 0 ? set->DateTo() : Date());
    WatchForChanges();
}

void TframeReportIssuedCardsLPCParameterEditor::GetValuesFromInterface()
{
    TframeBaseParameterEditor::GetValuesFromInterface();
    TLPCReportIssuedCardsParameters *set = Set();
    if (!set)
        return;
    // Only the day is kept and the time of day is dropped. An unticked picker writes 0, which
    // PrepareGUI reads back as an open end.
    set->SetDateFrom(dtpDateFrom->Checked() ? TDateTime(dtpDateFrom->DateTime().DatePart()) : TDateTime(0));
    set->SetDateTo(dtpDateTo->Checked() ? TDateTime(dtpDateTo->DateTime().DatePart()) : TDateTime(0));
}

bool TframeReportIssuedCardsLPCParameterEditor::Validate()
{
    // Whole days are compared, and only when both ends are ticked. From 10 May 14:00 to 10 May
    // 08:00 passes as a one-day range, while 10 May to 9 May is refused with the warning.
    if (dtpDateFrom->Checked() && dtpDateTo->Checked() &&
        dtpDateTo->DateTime().DatePart() < dtpDateFrom->DateTime().DatePart()) {
        UserMessages().ShowWarning(QStringLiteral("Data końcowa nie może być wcześniejsza od początkowej."));
        return false;
    }
    return true;
}

void TframeReportIssuedCardsLPCParameterEditor::Preview()
{
    if (Validate())
        PrintPreview(true, false, true, false);
}

void TframeReportIssuedCardsLPCParameterEditor::Generate()
{
    if (Validate())
        GenerateReport(true, QString(), false, QString());
}

void TframeReportIssuedCardsLPCParameterEditor::Export()
{
    if (Validate())
        ExportReportToXls();
}

void TframeReportIssuedCardsLPCParameterEditor::SaveSettings()
{
    if (!Validate() || !Set())
        return;
    // SaveParameters receives the set and not the pickers, so the dates must be copied into it
    // first or the previous ones would be stored.
    GetValuesFromInterface();
    SaveParameters(Set(), true);
}
