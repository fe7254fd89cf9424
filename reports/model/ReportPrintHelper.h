#pragma once

#include "core/print/BasePrintHelper.h"
#include "platform/datetime/DateTime.h"

#include <QStringList>

#include <memory>

class TBasePrintManager;
class TClientDataSet;
class TField;
class TReportDef;

// The print helper of every report that prints rows: it turns the report's parameters into the
// stored procedure's parameter text, runs the definition's procedure, keeps the rows in a data set
// of its own that the layout's band "MasterData" prints under the name "MasterDataSet", and knows
// the layout's columns ("dbmmo" + the column's pure name) in their left-to-right order.
class TReportPrintHelper : public TBasePrintHelper
{
public:
    QString ClassName() const override { return QStringLiteral("TReportPrintHelper"); }

    explicit TReportPrintHelper(TfrxReport *aReport);
    TReportPrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters);
    // Sets already made and loaded; the helper owns them.
    TReportPrintHelper(TfrxReport *aReport, std::vector<std::unique_ptr<TBaseLPCParameters>> aLPCParameters);
    ~TReportPrintHelper() override;

    // The definition is the helper's database item.
    TReportDef *ReportDef() const;
    // The report's rows; created on first use, owned.
    TClientDataSet *ReportDataSet();
    // The manager whose preparation gets "MasterDataSet" (not owned); without one only the layout
    // is bound.
    void SetPrintManager(TBasePrintManager *aManager) { FPrintManager = aManager; }
    TBasePrintManager *PrintManager() const { return FPrintManager; }

    bool ShowSourceDataInsteadPreview() const { return FShowSourceDataBeforePreview; }
    void SetShowSourceDataInsteadPreview(bool aValue) { FShowSourceDataBeforePreview = aValue; }
    const QString &ReportFilterText() const { return FReportFilterText; }
    void SetReportFilterText(const QString &aValue) { FReportFilterText = aValue; }
    // The subclass supplies its own rows: no stored procedure is run.
    bool CustomDataSet() const { return FCustomDataSet; }
    void SetCustomDataSet(bool aValue) { FCustomDataSet = aValue; }
    // The last filling's stored procedure failed (the user was told why): the report has no rows,
    // not those of an earlier run, and there is nothing to print, store or export.
    bool ReportDataFailed() const { return FReportDataFailed; }
    const QStringList &SQLProcParameterLines() const { return FSQLProcParameters; }

    // One parameter line "@name=value". A text value is one line: CR and LF are dropped (a text
    // that keeps its line breaks is written with ReplaceNextLineToPseudoNextLine first).
    void AddSQLProcParamater(const QString &AParameterName, const QString &AParameterValue);
    void AddSQLProcParamater(const QString &AParameterName, int AParameterValue);
    // "yyyy-mm-dd"; no date (0) is "1900-01-01".
    void AddSQLProcParamater(const QString &AParameterName, TDateTime AParameterValue);
    void AddSQLProcParamater(const QString &AParameterName, bool AParameterValue);
    void ClearSQLProcParameters() { FSQLProcParameters.clear(); }
    // The lines of AParams ("name=value", split at "="; an element without "=" gives an empty
    // value), kept when the layout is filled afterwards.
    void FillSQLProcParameters(const QStringList &AParams);
    // No line: empty; a first line holding "={" and ending with "}" (one JSON parameter): that
    // line alone; otherwise every line followed by CR.
    virtual QString GetSQLProcParameters() const;
    QString GetSQLProcParametersForScheduler();

    virtual bool CanShowSourceData() { return false; }
    virtual void InitShowSourceData() { FShowSourceDataBeforePreview = true; }
    virtual bool SavePrint() = 0;
    virtual bool SaveWithoutPrint() = 0;
    // Empties the parameter list; subclasses add their parameters.
    virtual void FillSQLProcParameters();
    // Empties the sorting list; subclasses add field names.
    virtual void PrepareSorting() { FSortingFields.clear(); }

    void FillPrintLayout() override;

    const QStringList &GetReportColumns();
    const QStringList &GetReportColumnsPure();
    // Raises "Nie można odnaleźć kolumny: <name>" for a pure name that is no column.
    QString GetColumnNameByPureName(const QString &APureName);
    QString GetFieldNameByColumnName(const QString &AColumnName);
    // Raises "GetReportDataField: niepoprawna nazwa AFieldName: <name>" for a missing column.
    TField &GetReportDataSetField(const QString &AFieldName);
    // One field name per line: each field of the report data set so named moves to the position
    // of its line; names that are no field are passed over (their line still counts).
    void SetOrderColumns(const QStringList &aList);
    // "SHOW_ALL", or the pure names to show in that order; every other column is hidden.
    void SetVisibleColumns(const QStringList &AColumns);
    void SetPageColumnsCount(const QString &APageName, int ColCount);
    void GroupStartNewPage(const QString &AGroupName, bool AValue);
    // The place of the owner company's address of type 1; empty when there is none.
    QString GetCompanyPlaceName();
    // There is no source-data view in this program.
    void ShowSourceData(bool, bool) {}

    static QString ReplacePseudoNextLineToNextLine(const QString &AText);
    static QString ReplaceNextLineToPseudoNextLine(const QString &AText);

protected:
    QStringList &SortingFields() { return FSortingFields; }
    void SetReportData();
    void BindReportDataSet();

private:
    void BuildReportColumns();

    bool FFillParamsOnFillPrintLayout = true;
    std::unique_ptr<TClientDataSet> FReportDataSet;
    QStringList FSQLProcParameters;
    QStringList FSortingFields;
    bool FShowSourceDataBeforePreview = false;
    QString FReportFilterText;
    QStringList FReportColumns;
    QStringList FReportColumnsPure;
    bool FReportColumnsBuilt = false;
    bool FCustomDataSet = false;
    bool FReportDataFailed = false;
    TBasePrintManager *FPrintManager = nullptr;
};
