/*
 * Runs a report's stored procedure with parameters kept as text lines and ties the rows to the
 * layout. FillPrintLayout drives this: it refills the parameters, SetReportData fetches and sorts
 * the rows, and BindReportDataSet names them in the layout and passes them to the print manager.
 * The last two share the data set and its Active state, so their order matters. Apart from the
 * rows, two parallel lists of column names and captions are built once from the layout, and the
 * column lookups and SetVisibleColumns work from them.
 */
#include "reports/model/ReportPrintHelper.h"

#include "companies/model/Companies.h"
#include "core/app/Globals.h"
#include "core/objects/DataModuleCalls.h"
#include "core/print/BasePrintManager.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// The general-purpose data set of the data module that report procedures are opened in.
constexpr int ReportDataModuleSetTag = 2;
const QString MasterDataSetName = QStringLiteral("MasterDataSet");
const QString MasterDataBandName = QStringLiteral("MasterData");
const QString DataMemoPrefix = QStringLiteral("dbmmo");
const QString PseudoNextLine = QStringLiteral("$$##@@");

// GetSQLProcParameters ends each line with CR, so a line break inside a name or value would split
// one parameter into two.
QString OneLine(QString aValue)
{
    aValue.remove(QLatin1Char('\r'));
    aValue.remove(QLatin1Char('\n'));
    return aValue;
}

void BindToMasterDataSet(TfrxComponent &aObject)
{
    aObject.SetProp(QStringLiteral("DataSet"), MasterDataSetName);
    aObject.SetProp(QStringLiteral("DataSetName"), MasterDataSetName);
}

} // namespace

TReportPrintHelper::TReportPrintHelper(TfrxReport *aReport) : TBasePrintHelper(aReport)
{
    // During construction this call reaches the version of this class, not an override in a
    // subclass.
    InitShowSourceData();
}

TReportPrintHelper::TReportPrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters)
    : TBasePrintHelper(aReport, aLPCParameters)
{
    InitShowSourceData();
}

TReportPrintHelper::TReportPrintHelper(TfrxReport *aReport,
                                       std::vector<std::unique_ptr<TBaseLPCParameters>> aLPCParameters)
    : TBasePrintHelper(aReport, std::move(aLPCParameters))
{
    InitShowSourceData();
}

TReportPrintHelper::~TReportPrintHelper() = default;

TReportDef *TReportPrintHelper::ReportDef() const
{
    // Gives nullptr when the item is absent or of another class; SetReportData then passes an
    // empty procedure name.
    return dynamic_cast<TReportDef *>(DataBaseItem());
}

TClientDataSet *TReportPrintHelper::ReportDataSet()
{
    if (!FReportDataSet)
        FReportDataSet = std::make_unique<TClientDataSet>(QStringLiteral("ReportDataSet"));
    return FReportDataSet.get();
}

void TReportPrintHelper::AddSQLProcParamater(const QString &AParameterName, const QString &AParameterValue)
{
    // Both places are filled in one call, so a value that itself contains "%1" is not expanded
    // again. "Id" with 5 gives "@Id=5".
    FSQLProcParameters.append(QStringLiteral("@%1=%2").arg(OneLine(AParameterName), OneLine(AParameterValue)));
}

void TReportPrintHelper::AddSQLProcParamater(const QString &AParameterName, int AParameterValue)
{
    AddSQLProcParamater(AParameterName, QString::number(AParameterValue));
}

void TReportPrintHelper::AddSQLProcParamater(const QString &AParameterName, TDateTime AParameterValue)
{
    // The time of day is dropped; only the date part is written.
    const QString text = AParameterValue.Value() == 0 ? QStringLiteral("1900-01-01")
                                                      : AParameterValue.ToQDateTime().date().toString(Qt::ISODate);
    AddSQLProcParamater(AParameterName, text);
}

void TReportPrintHelper::AddSQLProcParamater(const QString &AParameterName, bool AParameterValue)
{
    AddSQLProcParamater(AParameterName, AParameterValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TReportPrintHelper::FillSQLProcParameters(const QStringList &AParams)
{
    ClearSQLProcParameters();
    for (const QString &element : AParams) {
        // "Id=5" gives the parts "Id" and "5"; "Id=" loses its empty last part and gets its empty
        // value from value(1). The names must come without "@", which AddSQLProcParamater puts in
        // front.
        QStringList parts = element.split(QLatin1Char('='));
        if (parts.size() > 1 && parts.last().isEmpty())
            parts.removeLast();
        AddSQLProcParamater(parts.value(0), parts.value(1));
    }
    // Without this, FillPrintLayout would call the virtual FillSQLProcParameters and replace the
    // lines given here. The flag is not set back, so the helper keeps given parameters for later
    // fillings too.
    FFillParamsOnFillPrintLayout = false;
}

void TReportPrintHelper::FillSQLProcParameters()
{
    ClearSQLProcParameters();
}

QString TReportPrintHelper::GetSQLProcParameters() const
{
    if (FSQLProcParameters.isEmpty())
        return {};
    // Only the first line is examined. When it is a JSON parameter, it is returned without a
    // closing CR and further lines are left out.
    const QString &first = FSQLProcParameters.first();
    if (first.contains(QLatin1String("={")) && first.endsWith(QLatin1Char('}')))
        return first;
    QString text;
    for (const QString &line : FSQLProcParameters)
        text += line + QLatin1Char('\r');
    return text;
}

QString TReportPrintHelper::GetSQLProcParametersForScheduler()
{
    // The list is filled afresh, so lines added before are lost. "@A=1" and "@B=2" come out as
    // "@A=1~~@B=2~~".
    FillSQLProcParameters();
    return GetSQLProcParameters().replace(QLatin1Char('\r'), QLatin1String("~~"));
}

void TReportPrintHelper::FillPrintLayout()
{
    if (FFillParamsOnFillPrintLayout)
        FillSQLProcParameters();
    FReportDataFailed = false;
    // The subclass brings its own rows, so neither the query nor the binding runs; the failure
    // flag has already been reset and stays false.
    if (FCustomDataSet)
        return;
    SetReportData();
    BindReportDataSet();
}

void TReportPrintHelper::SetReportData()
{
    UserMessages().SetBusy(true);
    // The guard ends the busy state on every way out, including the error paths.
    const auto idle = qScopeGuard([] { UserMessages().SetBusy(false); });
    // The rows of an earlier run never stand in for those of this one.
    FReportDataFailed = true;
    TClientDataSet *rows = ReportDataSet();
    // Closed first, so that a failure before the cloning leaves Active false, which
    // BindReportDataSet reads as no rows.
    rows->Close();
    try {
        const TDataModuleRef module = RequireDataModule(nullptr);
        {
            // Closes the module's shared set when this block ends, even if opening or cloning
            // raises. The rows must be cloned before that point.
            const auto close = qScopeGuard([&module] { module.StoredProcClose(ReportDataModuleSetTag); });
            const QString procedure = ReportDef() ? ReportDef()->SQLProcName() : QString();
            // A false result raises nothing: the failure flag stays true and the rows stay closed.
            if (module.StoredProcOpen(DboSchema, procedure, GetSQLProcParameters(), ReportDataModuleSetTag, true)) {
                rows->CloneCursor(*module.CustomDataSet(ReportDataModuleSetTag), true);
                FReportDataFailed = false;
            }
        }
        // Called after the query, so a subclass's override can already look at the rows. Field
        // names are joined with semicolons: "City" and "Name" become "City;Name".
        PrepareSorting();
        if (rows->Active())
            rows->SetIndexFieldNames(FSortingFields.join(QLatin1Char(';')));
    } catch (const Exception &e) {
        // Set again because the error may come from the sorting, after the rows had arrived and
        // the flag was cleared. Rows that could not be sorted are discarded.
        FReportDataFailed = true;
        rows->Close();
        UserMessages().ShowError(QStringLiteral("TReportPrintHelper.SetReportData:\r\n") + e.Message());
    } catch (const std::exception &e) {
        FReportDataFailed = true;
        rows->Close();
        UserMessages().ShowError(QStringLiteral("TReportPrintHelper.SetReportData:\r\n") + QString::fromUtf8(e.what()));
    }
}

void TReportPrintHelper::BindReportDataSet()
{
    TClientDataSet *rows = ReportDataSet();
    // Rows that never arrived print as none: a closed data set would stop the preparation.
    if (FPrintManager)
        FPrintManager->SetDataSet(MasterDataSetName, rows->Active() ? rows : nullptr);
    if (!Report())
        return;
    // The report is filled possibly more than once, so the data set is added only when no binding
    // has its name, whatever the case of the letters.
    bool listed = false;
    for (const TfrxDataSetBinding &binding : Report()->Datasets())
        listed = listed || binding.DataSetName.compare(MasterDataSetName, Qt::CaseInsensitive) == 0;
    if (!listed)
        Report()->AddDataset({MasterDataSetName, MasterDataSetName});
    // Data memos and the master band are pointed at the common name on each filling, replacing
    // what the layout itself had set.
    Report()->ForEach([](TfrxComponent &object) {
        const QString name = object.Name();
        if (name.startsWith(DataMemoPrefix, Qt::CaseInsensitive) ||
            name.startsWith(MasterDataBandName, Qt::CaseInsensitive))
            BindToMasterDataSet(object);
        return true;
    });
}

void TReportPrintHelper::BuildReportColumns()
{
    FReportColumns.clear();
    FReportColumnsPure.clear();
    // Set before the test for a report, so a helper without one keeps empty lists and does not try
    // again. Later changes to the layout do not reach the lists either.
    FReportColumnsBuilt = true;
    if (!Report())
        return;
    struct TColumnEntry
    {
        double Left;
        int Order;
        QString Pure;
        QString Caption;
    };
    std::vector<TColumnEntry> entries;
    Report()->ForEach([this, &entries](TfrxComponent &object) {
        const QString name = object.Name();
        if (!name.startsWith(DataMemoPrefix))
            return true;
        const QString pure = name.mid(DataMemoPrefix.size());
        // A data memo without a caption text is no column: it enters neither list, and
        // SetVisibleColumns neither hides it nor shows it under "SHOW_ALL".
        const QString caption = GetReportMemoText(pure);
        if (!caption.isEmpty())
            entries.push_back({object.Left(), static_cast<int>(entries.size()), pure.left(200), caption.left(200)});
        return true;
    });
    // Ordered by left position as the layout's columns stand; equal positions keep the layout's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TColumnEntry &a, const TColumnEntry &b) { return a.Left < b.Left; });
    // Both lists grow together, so one index means the same column in each; the lookups below
    // depend on that.
    for (const TColumnEntry &entry : entries) {
        FReportColumnsPure.append(entry.Pure);
        FReportColumns.append(entry.Caption);
    }
}

const QStringList &TReportPrintHelper::GetReportColumns()
{
    if (!FReportColumnsBuilt)
        BuildReportColumns();
    return FReportColumns;
}

const QStringList &TReportPrintHelper::GetReportColumnsPure()
{
    if (!FReportColumnsBuilt)
        BuildReportColumns();
    return FReportColumnsPure;
}

QString TReportPrintHelper::GetColumnNameByPureName(const QString &APureName)
{
    const qsizetype at = GetReportColumnsPure().indexOf(APureName);
    if (at < 0)
        throw Exception(QStringLiteral("Nie można odnaleźć kolumny: ") + APureName);
    return GetReportColumns().value(at);
}

QString TReportPrintHelper::GetFieldNameByColumnName(const QString &AColumnName)
{
    // When two columns share a caption, the leftmost one is found. An unknown caption gives an
    // empty name, whereas GetColumnNameByPureName raises.
    const qsizetype at = GetReportColumns().indexOf(AColumnName);
    if (at < 0)
        return {};
    const QString pure = GetReportColumnsPure().value(at);
    // These columns sort by a column of their own that orders their numbers as numbers.
    for (const char *sorted : {"DocumentNumber", "LicenceNumber", "BusNumber", "BusNumberVehicle"})
        if (pure == QLatin1String(sorted))
            return pure + QStringLiteral("SortColumn");
    return pure;
}

TField &TReportPrintHelper::GetReportDataSetField(const QString &AFieldName)
{
    // A closed data set is treated like an unknown field, so after a failed query this raises for
    // any name.
    TField *field = ReportDataSet()->Active() ? ReportDataSet()->FindField(AFieldName) : nullptr;
    if (!field)
        throw Exception(QStringLiteral("GetReportDataField: niepoprawna nazwa AFieldName: ") + AFieldName);
    return *field;
}

void TReportPrintHelper::SetOrderColumns(const QStringList &aList)
{
    TClientDataSet *rows = ReportDataSet();
    // Needs rows already fetched; before that the call has no effect.
    if (!rows->Active())
        return;
    for (qsizetype i = 0; i < aList.size(); ++i)
        if (TField *field = rows->FindField(aList.at(i)))
            field->SetIndex(static_cast<int>(i));
}

void TReportPrintHelper::SetVisibleColumns(const QStringList &AColumns)
{
    const QStringList all = GetReportColumnsPure();
    // "SHOW_ALL" counts only as the sole element; beside other names it is taken as a column name.
    const QStringList shown = AColumns.size() == 1 && AColumns.first() == QLatin1String("SHOW_ALL") ? all : AColumns;
    for (const QString &column : all)
        if (!shown.contains(column))
            SetReportColumnVisible(column, false, 0, TfrxAlign::baWidth);
    // Columns are placed from the left edge in the order asked for: the result of each call is the
    // left position passed to the next.
    double left = 0;
    for (const QString &column : shown)
        left = SetReportColumnVisible(column, true, left, TfrxAlign::baWidth);
}

void TReportPrintHelper::SetPageColumnsCount(const QString &APageName, int ColCount)
{
    if (TfrxReportPage *page = Report() ? Report()->FindPage(APageName) : nullptr)
        page->SetIntProp(QStringLiteral("Columns"), ColCount);
}

void TReportPrintHelper::GroupStartNewPage(const QString &AGroupName, bool AValue)
{
    TfrxComponent *object = Report() ? Report()->FindObject(AGroupName) : nullptr;
    // An unknown name and an object that is not a band are both passed over silently.
    if (auto *band = dynamic_cast<TfrxBand *>(object))
        band->SetBoolProp(QStringLiteral("StartNewPage"), AValue);
}

QString TReportPrintHelper::GetCompanyPlaceName()
{
    const auto *company = dynamic_cast<const TCustomCompany *>(GetOwnerCompanyLoaded());
    // Each link may be missing, and the first gap ends in an empty name.
    const TAddress *address = company ? company->Address() : nullptr;
    const TPlace *place = address ? address->Place() : nullptr;
    return place ? place->Name() : QString();
}

QString TReportPrintHelper::ReplacePseudoNextLineToNextLine(const QString &AText)
{
    return QString(AText).replace(PseudoNextLine, QStringLiteral("\r\n"));
}

QString TReportPrintHelper::ReplaceNextLineToPseudoNextLine(const QString &AText)
{
    // Only the pair CR LF is replaced. A lone LF stays in the text and is later dropped by OneLine
    // when the value becomes a parameter.
    return QString(AText).replace(QStringLiteral("\r\n"), PseudoNextLine);
}
