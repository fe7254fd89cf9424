// The resident list's server calls of the person's actions: the filter tree with its counts, the
// row count of a filter, the street and building lists of the address fields.
#include "residents/model/DBClassesPerson.h"

#include "core/app/MainDM.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <functional>

namespace {

// The general-purpose data set the tree's reads use.
constexpr int TreeDataSetTag = 2;
// Filters falls back to this type when no parameter is given, and the user entries are built with
// it. The tree's fixed filter texts repeat 60 as a literal, so a change here alone does not reach
// them.
constexpr int ResidentType = 60;

// A null argument means the global data module. With neither present it throws, so callers use the
// reference without a check of their own.
TdmMain &DataModule(TdmMain *dmMain)
{
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    return *module;
}

// The returned reference stays valid after the move, because only the ownership passes to the
// list. Callers use it to add children or to change the entry later. An entry without a number of
// its own gets the Id -1.
TFilter &AddEntry(TFilterList &aList, const QString &aCaption, const QString &aFilter, int aId = -1)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    entry->Id = aId;
    TFilter &added = *entry;
    aList.Add(std::move(entry));
    return added;
}

// Runs a step of the tree that reads the server; a failure is shown and the tree goes on.
void ShownOnFailure(const std::function<void()> &aStep)
{
    // Two handlers are needed because the texts come from different places: Message() of an
    // Exception, and what(), read as UTF-8, of other standard exceptions.
    try {
        aStep();
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
}

// Opens the tree's data set with a procedure's rows and hands it to aRead; closed afterwards.
void ReadRows(TdmMain &aModule, const QString &aProcedure, const QString &aParams, bool aShowMessage,
              const std::function<void(TClientDataSet &)> &aRead)
{
    // The guard is set before the open, so the data set is closed also when the open fails or
    // aRead throws.
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(TreeDataSetTag); });
    if (!aModule.StoredProcOpen(DboSchema, aProcedure, aParams, TreeDataSetTag, aShowMessage))
        return;
    // The tree's reads share this one data set, so aRead must not start another ReadRows: that
    // would reopen the rows it is walking through.
    aRead(*aModule.CustomDataSet(TreeDataSetTag));
}

// The day counts as texts for the captions. They stay empty when the parameters cannot be loaded;
// the captions then appear without a number.
struct TDayCounts
{
    QString NoDelivery;
    QString FarePriceReductionEnd;
    QString CardEnd;
};

// A failure is shown here and not passed on, so the tree is built in either case.
TDayCounts ReadDayCounts()
{
    TDayCounts counts;
    ShownOnFailure([&counts] {
        TLPCCityCardValidDateParameters parameters;
        LoadLPCParameters(parameters);
        counts.NoDelivery = QString::number(parameters.NoDelivery());
        counts.FarePriceReductionEnd = QString::number(parameters.DaysNotifyEndValidityFarePriceReduction());
        counts.CardEnd = QString::number(parameters.DaysNotifyEndValidityCard());
    });
    return counts;
}

// Uses only the first row, which holds the settings side by side in column pairs from
// Attr1_visible and Attr1_label to Attr8_visible and Attr8_label.
void AddAttributes(TdmMain &aModule, TFilterList &aResidents)
{
    ReadRows(aModule, QStringLiteral("PLAN_DriverAttributeConfig_Get"), QString(), true, [&](TClientDataSet &rows) {
        if (rows.IsEmpty())
            return;
        rows.First();
        // The "atrybuty" node is created by the first attribute that passes the checks, so a
        // configuration with none visible adds no empty node.
        TFilterList *attributes = nullptr;
        for (int i = 1; i <= 8; ++i) {
            const TField *visible = rows.FindField(QStringLiteral("Attr%1_visible").arg(i));
            const TField *label = rows.FindField(QStringLiteral("Attr%1_label").arg(i));
            // A missing column is treated like a hidden attribute, so a row with fewer than eight
            // pairs still works.
            if (!visible || !label || !visible->AsBoolean() || label->AsString().isEmpty())
                continue;
            if (!attributes)
                attributes =
                    &AddEntry(aResidents, QStringLiteral("atrybuty"), QStringLiteral("DriverType_ID=60")).Children();
            // For i = 3 the filter is "(Attr3=1)", under the label the row gives for that
            // attribute.
            AddEntry(*attributes, label->AsString(), QStringLiteral("(Attr%1=1)").arg(i));
        }
    });
}

// Adds one entry for each row, in the server's order. User 17 with type 60 gets the filter
// "(CreateUser_ID = 17 and DriverType_ID=60)" and the Id 17.
void AddUsers(TdmMain &aModule, TFilterList &aUsers, int aType)
{
    ReadRows(aModule, QStringLiteral("PLAN_paginationCityPersonUser"), QString(), true, [&](TClientDataSet &rows) {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int id = rows.FieldByName(QStringLiteral("CreateUser_ID")).AsInteger();
            TFilter &entry =
                AddEntry(aUsers, rows.FieldByName(QStringLiteral("NAME")).AsString(),
                         QStringLiteral("(CreateUser_ID = %1 and DriverType_ID=%2)").arg(id).arg(aType), id);
            // The Id is a user's id here and can equal one of the tree's fixed Ids, such as 12. No
            // other entry of this tree is given Group 1.
            entry.Group = 1;
        }
    });
}

// " (N)" after the caption: the rows of the entry's filter.
void AppendCount(TdmMain &aModule, TFilter &aEntry)
{
    // The entry's filter is sent as the search text. With a _cnt of 5 the caption gains " (5)"; an
    // empty answer or a failed open leaves it as it was. The count is appended, so a second run on
    // the same entry would add a second one.
    ReadRows(aModule, QStringLiteral("PLAN_CityPersonWWWFilter"), QStringLiteral("@search=") + aEntry.Filter, false,
             [&aEntry](TClientDataSet &rows) {
                 if (rows.IsEmpty())
                     return;
                 rows.First();
                 aEntry.Caption +=
                     QStringLiteral(" (") + rows.FieldByName(QStringLiteral("_cnt")).AsString() + QLatin1Char(')');
             });
}

// Builds all entries first and fetches the row counts in a last pass. The reads of day counts,
// attributes, users and row counts are wrapped one by one, so a failure in one costs only its own
// part of the tree.
void BuildResidentTree(TFilterList &aFilter, TdmMain &aModule)
{
    // This call stands outside ShownOnFailure: an exception here leaves the list empty and reaches
    // the caller of Filters.
    const bool counted = CreatePaginationCountParameters()->FiltersCount();
    const TDayCounts days = ReadDayCounts();
    // The pointers stay valid until the last pass because the tree owns the entries and nothing is
    // removed in between.
    std::vector<TFilter *> countedEntries;
    const auto counting = [&countedEntries](TFilter &aEntry) { countedEntries.push_back(&aEntry); };

    TFilterList &all = AddEntry(aFilter, QStringLiteral("wszyscy"), CitizenTypeCondition()).Children();
    TFilterList &residents =
        AddEntry(all, QStringLiteral("mieszkańcy"), QStringLiteral("(DriverType_ID = 60)")).Children();
    // The fixed Ids, 3 to 19, mark the entry and not its position: 18 stands before 17 further
    // down.
    AddEntry(residents, QStringLiteral("karta odebrana"), QStringLiteral("GetDelivery=1 and DriverType_ID=60"), 3);
    AddEntry(residents, QStringLiteral("czeka na odebranie"), QStringLiteral("GetNotDelivery=1 and DriverType_ID=60"),
             4);
    AddEntry(residents, QStringLiteral("wydrukowana, bez przypisanej karty"),
             QStringLiteral("GetPrint=1 and GetNoCard=1 and DriverType_ID=60"), 5);
    AddEntry(residents, QStringLiteral("niewydrukowana"), QStringLiteral("GetNotPrint=1 and DriverType_ID=60"), 6);
    AddEntry(residents, QStringLiteral("brak karty"), QStringLiteral("GetNoCard=1 and DriverType_ID=60"), 7);
    AddEntry(residents, QStringLiteral("karta po terminie ważności"),
             QStringLiteral("GetNoValidDate=1 and DriverType_ID=60"), 8);
    AddEntry(residents, QStringLiteral("karta zastrzeżona"), QStringLiteral("GetBlock=1 and DriverType_ID=60"), 9);
    // The day count appears only in the caption. The filter compares a flag with 1 and carries no
    // number of days, so with a count of 30 only the text "w ciągu 30 dni" changes.
    counting(
        AddEntry(residents,
                 QStringLiteral("koniec ważności ulgi w ciągu ") + days.FarePriceReductionEnd + QStringLiteral(" dni"),
                 QStringLiteral("(GetDaysNotifyEndValidityFarePriceReduction = 1 and DriverType_ID = 60)"), 10));
    counting(AddEntry(residents,
                      QStringLiteral("koniec ważności karty w ciągu ") + days.CardEnd + QStringLiteral(" dni"),
                      QStringLiteral("(GetDaysNotifyEndValidityCard = 1 and DriverType_ID = 60)"), 11));
    // The place of this call decides where "atrybuty" stands: after the card states and before
    // "powiadomienia".
    ShownOnFailure([&] { AddAttributes(aModule, residents); });
    // This node has no filter of its own and only groups the three entries below it.
    TFilterList &notices = AddEntry(residents, QStringLiteral("powiadomienia"), QString()).Children();
    // ISNULL turns a null column into an empty text, so a null and an empty contact are treated
    // alike in these three filters.
    AddEntry(notices, QStringLiteral("jest kontakt e-mail"), QStringLiteral("(ISNULL(EMail,N'')<>N'')"));
    AddEntry(notices, QStringLiteral("jest kontakt telefoniczny"), QStringLiteral("(ISNULL(PhoneNumber,N'')<>N'')"));
    AddEntry(notices, QStringLiteral("brak e-mail/telefon"),
             QStringLiteral("(ISNULL(EMail,N'')=N'' AND ISNULL(PhoneNumber,N'')=N'')"));
    TFilterList &users =
        AddEntry(residents, QStringLiteral("użytkownicy"), QStringLiteral("DriverType_ID = 60")).Children();
    ShownOnFailure([&] { AddUsers(aModule, users, ResidentType); });
    // The condition serves the "obsługa przez WWW" node and, with one more condition added, its
    // first child. The brackets around the "or" make the added "and" apply to both halves.
    const QString online = QStringLiteral("(WWW_Confirmed=1 or WWW_NotConfirmed=1) and DriverType_ID in (60,62)");
    TFilterList &web = AddEntry(residents, QStringLiteral("obsługa przez WWW"), online, 12).Children();
    counting(AddEntry(web, QStringLiteral("zmienione przez WWW"),
                      online + QStringLiteral(" and (ChangeDesc like N'%Wniosek o zmianę danych osobowych%')"), 13));
    counting(AddEntry(web, QStringLiteral("nowe wnioski - niepotwierdzone"),
                      QStringLiteral("DriverType_ID=60 and (WWW_NotConfirmed=1)"), 14));
    // This entry and the next differ in GetPrint, 0 here and 1 there, while both ask for
    // GetDelivery = 0, so no row falls under both.
    counting(AddEntry(web, QStringLiteral("wnioski potwierdzone - do wydrukowania"),
                      QStringLiteral("DriverType_ID=60 and (WWW_Confirmed=1) and (GetPrint=0) and (GetDelivery = 0)"),
                      15));
    counting(AddEntry(web, QStringLiteral("wnioski wydrukowane - do wydania"),
                      QStringLiteral("DriverType_ID=60 and (WWW_Confirmed=1) and (GetPrint=1) and (GetDelivery = 0)"),
                      16));
    counting(AddEntry(web, QStringLiteral("nieodebrane przez min. ") + days.NoDelivery + QStringLiteral(" dni"),
                      QStringLiteral("DriverType_ID=60 and (WWW_Confirmed=1) and (GetNoDelivery = 1)"), 18));
    counting(AddEntry(web, QStringLiteral("wniosek o wydanie duplikatu karty"),
                      QStringLiteral("DriverType_ID=60 and (DUPLICATE=1)"), 17));
    counting(AddEntry(web, QStringLiteral("wniosek o przedłużenie ważności karty"),
                      QStringLiteral("DriverType_ID=60 and (EXTENDCARD=1)"), 19));
    // These three types stand beside "mieszkańcy", not below it. Together with 60 they are the
    // four types of the root's condition.
    AddEntry(all, QStringLiteral("wnioskodawcy"), QStringLiteral("(DriverType_ID = 62)"));
    AddEntry(all, QStringLiteral("odmowa wydania karty"), QStringLiteral("(DriverType_ID = 63)"));
    AddEntry(all, QStringLiteral("usunięto dane osobowe"), QStringLiteral("(DriverType_ID = 64)"));

    // Without counting the tree is complete at this point, and no count query is sent.
    if (!counted)
        return;
    // One wrapper holds the whole loop of nine entries, with one query each. An exception ends the
    // counting: earlier entries keep their counts and later ones their plain captions. A failed
    // open returns normally and skips only its own entry.
    ShownOnFailure([&] {
        for (TFilter *entry : countedEntries)
            AppendCount(aModule, *entry);
    });
}

// The list of one server call's rows: id from the first column, text from column aTextColumn.
std::optional<QList<TDBPerson::TListEntry>> ReadEntries(TdmMain *dmMain, const QString &aProcedure,
                                                        const QString &aParams, int aTextColumn)
{
    TClientDataSet rows;
    // The caller can tell two cases apart: nullopt when the open failed, an empty list when it
    // worked but gave no rows or too few columns.
    if (!DataModule(dmMain).DataSetOpen(&rows, aParams, DboSchema, aProcedure, true))
        return std::nullopt;
    QList<TDBPerson::TListEntry> entries;
    // Columns count from 0, so text column 2 needs at least three columns; with two of them, 2 <=
    // 2 ends here.
    if (rows.FieldCount() <= aTextColumn)
        return entries;
    for (rows.First(); !rows.Eof(); rows.Next())
        entries.append({rows.Fields(0).AsInteger(), rows.Fields(aTextColumn).AsString()});
    return entries;
}

} // namespace

// The outer brackets keep the "or" parts together when the condition is joined to another one with
// "and".
QString CitizenTypeCondition()
{
    return QStringLiteral("(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)");
}

// The first parameter picks the result: 62, 63 and 64 each give a single entry without asking the
// server, while 60, any other number or no parameter gives the full tree. The list is cleared in
// each case.
void TDBPerson::Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    AFilter->Clear();
    const int type = aParams.empty() ? ResidentType : aParams.front().AsInteger();
    switch (type) {
    case 62:
        AddEntry(*AFilter, QStringLiteral("wnioskodawcy"), QStringLiteral("(DriverType_ID = 62)"));
        return;
    case 63:
        AddEntry(*AFilter, QStringLiteral("odmowa wydania karty"), QStringLiteral("(DriverType_ID = 63)"));
        return;
    case 64:
        AddEntry(*AFilter, QStringLiteral("usunięto dane osobowe"), QStringLiteral("(DriverType_ID = 64)"));
        return;
    default:
        // The data module is looked up only for the full tree, so the single-entry types work
        // without one.
        BuildResidentTree(*AFilter, DataModule(dmMain));
    }
}

// The search text is placed in a "params" array, as one "@search=" entry. The result 0 can also
// mean a failed call, whose message has then been shown.
int TDBPerson::CitizenCount(TdmMain *dmMain, const QString &aSearch)
{
    try {
        const QJsonObject body{{QStringLiteral("params"), QJsonArray{QStringLiteral("@search=") + aSearch}}};
        return DataModule(dmMain).GetInteger(QStringLiteral("CitizenCount"),
                                             QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return 0;
    }
}

// The street's text is in the third column, index 2; for buildings it is in the second, index 1.
std::optional<QList<TDBPerson::TListEntry>> TDBPerson::PlaceStreets(TdmMain *dmMain, int aPlaceId)
{
    return ReadEntries(dmMain, QStringLiteral("PLAN_DriverStreet_Where_PlaceID"),
                       QStringLiteral("@place_id=") + QString::number(aPlaceId), 2);
}

std::optional<QList<TDBPerson::TListEntry>> TDBPerson::StreetBuildings(TdmMain *dmMain, int aStreetId)
{
    return ReadEntries(dmMain, QStringLiteral("PLAN_DriverStreetBuilding_Where_DriverStreetID"),
                       QStringLiteral("@DriverStreet_ID=") + QString::number(aStreetId), 1);
}
