#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QPushButton;
class TDateTimePicker;
class TLPCReportIssuedCardsParameters;

// The editor of set 320, the list of the cards handed to residents, hosted by the report
// configuration step on the report's print helper: the days whose cards are listed (either end
// may be left open), and the report shown, stored, exported to a workbook or its
// settings stored. The columns are chosen below it, in the step's column chooser.
class TframeReportIssuedCardsLPCParameterEditor : public TframeTypedParameterEditor<TLPCReportIssuedCardsParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeReportIssuedCardsLPCParameterEditor)

public:
    explicit TframeReportIssuedCardsLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;
    // A "to" day before the "from" day: "Data końcowa nie może być wcześniejsza od początkowej.".
    bool Validate() override;

    // The buttons, as the user clicks them.
    void Preview();
    void Generate();
    void Export();
    void SaveSettings();

private:
    TDateTimePicker *dtpDateFrom;
    TDateTimePicker *dtpDateTo;
    QPushButton *btnPreviewReport;
    QPushButton *btnGenerateReport;
    QPushButton *btnExportReport;
    QPushButton *btnSaveReportSettings;
};
