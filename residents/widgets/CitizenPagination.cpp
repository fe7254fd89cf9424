/*
 * Builds the server request for one page of the residents' list from the state of its grid. The
 * free functions turn the alphabet filter, search text, sort column and tree filter into an SQL
 * condition and a sort text; the class reads these from the grid and passes them on. The record
 * count and the page are read separately, yet both take their condition from CalcFilter, so the
 * page numbers fit the rows. The sorted column is also the searched one, which ties sorting,
 * searching and the search label together.
 */
#include "residents/widgets/CitizenPagination.h"

#include "core/app/MainDM.h"
#include "core/util/PaginationRequest.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DBClassesPerson.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QLabel>

#include <algorithm>

namespace {

// The longest last name a "first+last" search sends.
constexpr int MaxNamePart = 255;

bool IsTextField(TFieldType aType)
{
    return aType == TFieldType::ftString || aType == TFieldType::ftWideString;
}

bool IsDateField(TFieldType aType)
{
    return aType == TFieldType::ftDate || aType == TFieldType::ftTime || aType == TFieldType::ftDateTime;
}

bool SearchesNames(const QString &aSearch)
{
    return std::any_of(aSearch.begin(), aSearch.end(), [](QChar c) { return c.isLetter(); });
}

// Builds the condition for a non-empty search text, trying the forms in order: first and last name
// joined by "+", text column, names instead of a date, date, any other type. The result may
// contain a bare "or", so the caller has to bracket it before joining it with anything.
QString SearchCondition(const QString &aSearch, const std::optional<TCitizenSortColumn> &aSortColumn)
{
    const qsizetype plus = aSearch.indexOf(QLatin1Char('+'));
    // "Jan+Kowalski" gives FirstName=N'Jan' and LastName=N'Kowalski' whatever column is sorted.
    // These are exact comparisons, so "%" is no wildcard here.
    if (plus >= 0)
        return QStringLiteral("FirstName=N") + QuotedStr(aSearch.left(plus)) + QStringLiteral(" and LastName=N") +
               QuotedStr(aSearch.mid(plus + 1, MaxNamePart));
    // Text without "%" is searched anywhere: "ski" becomes "%ski%". With a "%" of its own it is
    // kept as typed, so "Kow%" finds only beginnings.
    const QString pattern =
        aSearch.contains(QLatin1Char('%')) ? aSearch : QLatin1Char('%') + aSearch + QLatin1Char('%');
    const QString value = QLatin1Char('N') + QuotedStr(pattern);
    const QString column = CitizenSortText(aSortColumn, false, false);
    // Without a sort column the list searches its creation time stamp.
    const TFieldType type = aSortColumn ? aSortColumn->DataType : TFieldType::ftDateTime;
    if (IsTextField(type))
        return column + QStringLiteral(" LIKE ") + value;
    // Letters are never part of a date: a name typed while a date column is searched (the list
    // starts on its creation time) looks for the resident's names instead.
    if (IsDateField(type) && SearchesNames(aSearch))
        return QStringLiteral("LastName LIKE ") + value + QStringLiteral(" or FirstName LIKE ") + value;
    // Style 120 writes a date as yyyy-mm-dd hh:mi:ss, so "2024-05" finds the whole of May 2024.
    if (IsDateField(type))
        return QStringLiteral("CONVERT(NVARCHAR,") + column + QStringLiteral(",120) LIKE ") + value;
    // Other types are searched in their text form, so 12 also finds 112.
    return QStringLiteral("CAST(") + column + QStringLiteral(" AS NVARCHAR) LIKE ") + value;
}

} // namespace

// Without a sort column aDesc is ignored and the newest come first. Without direction the result
// is the bare column name, which SearchCondition puts into its condition.
QString CitizenSortText(const std::optional<TCitizenSortColumn> &aSortColumn, bool aDesc, bool aWithDirection)
{
    if (!aSortColumn)
        return aWithDirection ? QStringLiteral("CREATED DESC") : QStringLiteral("CREATED");
    return aWithDirection && aDesc ? aSortColumn->FieldName + QStringLiteral(" DESC") : aSortColumn->FieldName;
}

QString CitizenFilter(const QString &aAlphaFilter, const QString &aSearchText,
                      const std::optional<TCitizenSortColumn> &aSortColumn, const QString &aTreeFilter)
{
    QString search = aAlphaFilter.trimmed();
    // The alphabet filter wins; the search text counts only when that filter is blank.
    if (search.isEmpty())
        search = aSearchText.trimmed();
    const QString condition = search.isEmpty() ? QString() : SearchCondition(search, aSortColumn);
    QString result;
    if (!condition.isEmpty() && !aTreeFilter.isEmpty())
        result = QLatin1Char('(') + condition + QStringLiteral(") and (") + aTreeFilter + QLatin1Char(')');
    else
        result = condition.isEmpty() ? aTreeFilter : condition;
    // A filter that already names DriverType_ID is left as it is. Any other is narrowed by
    // CitizenTypeCondition, which stands alone when there is no filter at all.
    if (!result.contains(QLatin1String("DriverType_ID"))) {
        if (!result.isEmpty())
            result = QLatin1Char('(') + result + QStringLiteral(") and ");
        result += CitizenTypeCondition();
    }
    return result;
}

QString CitizenPageText(const QString &aFilter, int aPage, int aPagination, const QString &aSortBy)
{
    return TPaginationRequest()
        .Add(QStringLiteral("search"), aFilter)
        .Rows(aPage, aPagination)
        .Add(QStringLiteral("sortby"), aSortBy)
        .Text();
}

// An empty result means the text is accepted; otherwise it is the message for the user. It is
// applied to the typed text by CustomSearch and to the complete filter before the count and the
// page are read.
QString CitizenSearchRefusal(const QString &aSearchText)
{
    if (aSearchText.contains(QLatin1Char('|')))
        return QStringLiteral("Szukany tekst nie może zawierać znaku \"|\".");
    if (!IsSafePaginationValue(aSearchText))
        return QStringLiteral("Szukany tekst nie może zawierać znaku nowej linii ani ciągu \", @\".");
    return QString();
}

// Gives nothing without a grid, without a sorted column or for a column with no field name;
// callers then fall back to the creation time.
std::optional<TCitizenSortColumn> TCitizenPagination::SortColumn() const
{
    const TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || grid->SortedColumn() < 0)
        return std::nullopt;
    const int column = grid->SortedColumn();
    TCitizenSortColumn sort;
    sort.FieldName = grid->Model().ColumnFieldName(column);
    if (sort.FieldName.isEmpty())
        return std::nullopt;
    const TField *field = grid->Model().ColumnField(column);
    // A column whose field is not available is treated as text and so searched by a plain LIKE.
    sort.DataType = field ? field->DataType() : TFieldType::ftString;
    sort.Title = grid->Model().ColumnTitle(column);
    return sort;
}

QString TCitizenPagination::CalcFilter()
{
    const TframeGridWithSearch *grid = GridWithSearch();
    QString tree = FilterText();
    // The fixed filter and the tree's filter must both hold. They are joined here and go on as one
    // tree filter, which is applied even when there is no grid.
    if (!FixedFilter.isEmpty())
        tree = tree.isEmpty() ? FixedFilter
                              : QLatin1Char('(') + FixedFilter + QStringLiteral(") and (") + tree + QLatin1Char(')');
    if (!grid)
        return CitizenFilter(QString(), QString(), std::nullopt, tree);
    return CitizenFilter(grid->AlphaFilter(), grid->SearchText(), SortColumn(), tree);
}

void TCitizenPagination::BeforeDataSetRequery(int &aRecordCount)
{
    // The count stays 0 without a grid or for a refused filter, and with a grid that 0 is shown
    // too.
    aRecordCount = 0;
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid)
        return;
    const QString filter = CalcFilter().trimmed();
    // A refused search text is said once, by the page's read that follows.
    if (CitizenSearchRefusal(filter).isEmpty())
        aRecordCount = TDBPerson::CitizenCount(dmMain(), filter);
    grid->ShowTotalRecordCount(aRecordCount);
}

// Needs a grid, which DataSetRequery checks before the call. The choice of label follows the date
// and letter test in SearchCondition, so the two have to be changed together.
void TCitizenPagination::ShowSearchColumn(const std::optional<TCitizenSortColumn> &aSortColumn)
{
    TframeGridWithSearch *grid = GridWithSearch();
    QLabel *label = grid->SearchLabel();
    const TFieldType type = aSortColumn ? aSortColumn->DataType : TFieldType::ftDateTime;
    if (IsDateField(type) && grid->AlphaFilter().trimmed().isEmpty() && SearchesNames(grid->SearchText()))
        label->setText(QStringLiteral("Szukanie w kolumnach Nazwisko i Imię:"));
    else
        label->setText(QStringLiteral("Szukanie w kolumnie %1:")
                           .arg(aSortColumn ? aSortColumn->Title : QStringLiteral("Data utworzenia")));
    label->show();
}

void TCitizenPagination::DataSetRequery(int aPage, int aPagination, const QString &aSort)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (grid && dmMain() && Dataset()) {
        const std::optional<TCitizenSortColumn> sortColumn = SortColumn();
        // The order sent to the server comes from the grid; aSort is only passed on to the base
        // class, which is called even when no page could be read.
        const QString sortBy = CitizenSortText(sortColumn, grid->SortedDesc(), true);
        const QString filter = CalcFilter();
        ShowSearchColumn(sortColumn);
        (void)OpenPage(CitizenSearchRefusal(filter),
                       [&] { return CitizenPageText(filter, aPage, aPagination, sortBy); });
    }
    TBasePagination::DataSetRequery(aPage, aPagination, aSort);
}

void TCitizenPagination::CustomSort(int aColumn)
{
    TframeGridWithSearch *grid = GridWithSearch();
    if (!grid || !Pagination())
        return;
    // A second click on the same column turns the direction round. A new column starts ascending
    // and clears the search, because the text was meant for the column sorted before.
    if (grid->SortedColumn() == aColumn) {
        grid->SetSortedDesc(!grid->SortedDesc());
    } else {
        grid->SetSortedColumn(aColumn);
        grid->SetSortedDesc(false);
        grid->ClearSearch();
    }
    Pagination()->DoDataSetRequery();
}

void TCitizenPagination::CustomSearch(QObject *Sender)
{
    if (GridWithSearch()) {
        const QString refusal = CitizenSearchRefusal(GridWithSearch()->SearchText());
        // A refused text stops here with a warning, before the base class starts the search, so
        // the list stays as it was.
        if (!refusal.isEmpty()) {
            UserMessages().ShowWarning(refusal);
            return;
        }
    }
    TGridServerPagination::CustomSearch(Sender);
}

// Goes straight to TBasePagination, while CustomSearch goes through TGridServerPagination.
void TCitizenPagination::CustomAlphaFilter(QObject *Sender)
{
    TBasePagination::CustomAlphaFilter(Sender);
}

QString TCitizenPagination::ProcedureName() const
{
    return QStringLiteral("PLAN_paginationCityPersonSelectAll");
}
