// The reductions' server calls beside the reads: the save of a reduction with its versions in one
// body, the lists' filter tree and counts, and a group's free numbers.
#include "cards/model/DBClassesFarePriceReduction.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/ReductionRows.h"
#include "core/app/Globals.h"
#include "core/objects/DataModuleCalls.h"
#include "core/app/MainDM.h"
#include "companies/model/Companies.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/rest/ObjectFromJSON.h"
#include "core/rest/ServerContext.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

namespace {

const QString ReductionClassPath = QStringLiteral("FarePriceReduction.TFarePriceReduction");

// Posts the parameters as one compact JSON object, such as
// {"params":["@search=...","@countonly=1"]}. After an exception the box is shown and 0 returned,
// so callers cannot tell a failed count from an empty list by the number.
int RestCount(TdmMain *dmMain, const QString &aMethod, const QJsonArray &aParams)
{
    try {
        const QJsonObject body{{QStringLiteral("params"), aParams}};
        return RequireDataModule(dmMain).Module()->GetInteger(
            aMethod, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    } catch (const std::exception &e) {
        ShowReductionCallFailure(e);
    }
    return 0;
}

TFilter &AddFilter(TFilterList &aList, int aId, const QString &aCaption, const QString &aFilter)
{
    auto entry = std::make_unique<TFilter>();
    entry->Id = aId;
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    // The reference is taken before the move, because entry is null afterwards. The filter itself
    // stays at its place on the heap, so callers may go on using the reference while the list owns
    // the entry.
    TFilter &added = *entry;
    aList.Add(std::move(entry));
    return added;
}

// An empty slot gives 0. Call it before EmptySlot on the same slot, or the id is lost.
int SlotId(const TDatabaseItem &aItem, int aIndex)
{
    const TDatabaseItem *held = aItem.GetDatabaseItemProperty(aIndex);
    return held ? held->Id() : 0;
}

// The sub-item slot emptied, the item it held freed when the slot owned it.
void EmptySlot(TDatabaseItem &aItem, int aIndex)
{
    aItem.ReplaceDatabaseItemProperty(aIndex, nullptr, false);
}

// Only the first group counts: {4, 9} answers True and {9, 4} False. The check for an empty array
// has to come first, as front() on one is undefined.
bool FirstGroupHasCompanies(const TVariantArray &AGroups)
{
    if (AGroups.empty())
        return false;
    switch (AGroups.front().AsInteger()) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
        return true;
    default:
        return false;
    }
}

// "Company_ID=<owner>" or'ed with every company the owner company's number names.
QString OwnCompaniesText(TdmMain &aModule)
{
    QString text;
    // Without an owner company, or when the open answers False, the text stays empty, and Filters
    // takes that as "no company branch".
    TCompanyBase *owner = GetOwnerCompanyLoaded();
    if (!owner)
        return text;
    if (aModule.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_viewCompany_GetByINumber"),
                               QStringLiteral("@INumber=%1").arg(owner->GetIntegerProperty(TCompanyBase::intINumber)),
                               GeneralDataSetTag, true)) {
        // The owner's id opens the text, so it is there even when no row follows. For owner 3 and
        // rows 8 and 12 the result is "Company_ID=3 or Company_ID=8 or Company_ID=12". The data
        // set is left open here; the guard in Filters closes it.
        text = QStringLiteral("Company_ID=%1").arg(OwnerCompanyID());
        TClientDataSet &rows = *aModule.CustomDataSet(GeneralDataSetTag);
        for (rows.First(); !rows.Eof(); rows.Next())
            text += QStringLiteral(" or Company_ID=") + rows.FieldByName(QStringLiteral("Company_ID")).AsString();
    }
    return text;
}

} // namespace

QJsonObject TDBFarePriceReduction::ReductionSaveJSON(const TCustomFarePriceReduction &aReduction)
{
    const std::unique_ptr<TFarePriceReduction> copy = Create<TFarePriceReduction>();
    // The steps below empty slots and clear lists, which in the caller's reduction would remove
    // the company and the offices still in use. Whatever its concrete type, the reduction is sent
    // as a TFarePriceReduction.
    copy->Assign(&aReduction);

    QJsonArray history;
    // These flags go by position. The reduction's own set further down differs from this one in
    // the last flag only, so the two must not be merged.
    constexpr TJSONPrepareOptions versionPrepare{false, true, true, true, true, true};
    for (TDatabaseItem *item : *copy->ReductionHistory()) {
        auto *version = dynamic_cast<TCustomFarePriceReductionHistory *>(item);
        if (!version)
            continue;
        // Ids are read before the slots are emptied; the other way round both would be 0. The slot
        // wins over an id already in the field: a version with office 12 sends 12, one without an
        // office sends 0.
        version->SetGovOffice_Id(SlotId(*version, TCustomFarePriceReductionHistory::itemGovOffice));
        version->SetDesignation_Id(SlotId(*version, TCustomFarePriceReductionHistory::itemDesignation));
        EmptySlot(*version, TCustomFarePriceReductionHistory::itemGovOffice);
        EmptySlot(*version, TCustomFarePriceReductionHistory::itemDesignation);
        history.append(version->ToJsonObject(versionPrepare));
    }

    // The same order as for a version: the company's id first, then the slot.
    copy->SetCompany_Id(SlotId(*copy, TCustomFarePriceReduction::itemCompany));
    EmptySlot(*copy, TCustomFarePriceReduction::itemCompany);
    EmptySlot(*copy, TCustomFarePriceReduction::itemInterfaceEnable);
    // A reduction may have no group. The parameters are cleared in place, so this counts on Assign
    // having given the copy a group of its own.
    if (TFarePriceReductionGroup *group = copy->ReductionGroup())
        group->Parameters()->Clear();
    constexpr TJSONPrepareOptions reductionPrepare{false, true, true, true, true, false};
    // QJsonObject keeps its keys sorted, so the order written here does not decide the order in
    // the sent text.
    return QJsonObject{{QStringLiteral("ReductionHistory"), history},
                       {QStringLiteral("FarePriceReduction"), copy->ToJsonObject(reductionPrepare)}};
}

bool TCustomFarePriceReduction::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TCustomFarePriceReduction::WriteToDatabase(int &ResultIndex, const QString &Guid)
{
    return RequireDBActions().WriteToDatabase(this, ResultIndex, Guid);
}

// Both overloads end in the same save; the index passed here is a placeholder whose value is
// dropped.
bool TDBFarePriceReduction::WriteToDatabase(TObject *aOwner)
{
    int resultIndex = 0;
    return WriteToDatabase(aOwner, resultIndex, QString());
}

// The new id reaches the caller through the reduction alone; the index and the Guid take no part.
// An exception from the client or from building the body is not caught here.
bool TDBFarePriceReduction::WriteToDatabase(TObject *aOwner, int &, const QString &)
{
    auto *reduction = dynamic_cast<TCustomFarePriceReduction *>(aOwner);
    if (!reduction)
        return false;
    const auto client = CurrentUserClient<TObjectFromJSON>();
    const QJsonObject body = ReductionSaveJSON(*reduction);
    const qint64 id =
        client->SetObject(ReductionClassPath, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    // Tested as the 64-bit answer before it is narrowed to int. An answer of 0 or below leaves the
    // reduction with the id it had.
    if (id < 1) {
        // The server's reason (a number taken, a version that ends before it starts ...) is the
        // clerk's to read; nothing was stored.
        const QString reason = client->LastOutcome().ServerReason();
        UserMessages().ShowError(reason.isEmpty() ? QStringLiteral("Zapis ulgi nie powiódł się.")
                                                  : QStringLiteral("Zapis ulgi nie powiódł się.\n") + reason);
        return false;
    }
    // Only the reduction's Id is taken over. The body was built from a copy, so the versions in
    // the caller's list keep the ids they had before the save.
    reduction->SetId(static_cast<int>(id));
    return true;
}

void TDBFarePriceReduction::Filters(TFilterList *AFilter, const TVariantArray &AGroups, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    // Cleared before the first early return, so an empty group list or a failed open leaves no
    // entries of an earlier call.
    AFilter->Clear();
    QString groups;
    // Each id is followed by a comma, the last one too: groups 4 and 5 give "4,5," and are sent as
    // "@Groups=4,5,|".
    for (const Variant &group : AGroups)
        groups += QString::number(group.AsInteger()) + QLatin1Char(',');
    if (groups.isEmpty())
        return;
    try {
        TdmMain &module = *RequireDataModule(dmMain).Module();
        // Covers both reads below, since each uses the same general data set.
        const auto close = qScopeGuard([&module] { module.StoredProcClose(GeneralDataSetTag); });
        if (!module.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReductionGrups"),
                                   QStringLiteral("@Groups=") + groups + QLatin1Char('|'), GeneralDataSetTag, false))
            return;
        // Added once the open succeeds, even without rows; its empty expression sets no condition.
        TFilter &all = AddFilter(*AFilter, 0, QStringLiteral("wszystkie"), QString());
        TClientDataSet &rows = *module.CustomDataSet(GeneralDataSetTag);
        if (!rows.IsEmpty()) {
            // An unambiguous date literal: the server reads 'yyyymmdd' whatever its own settings.
            const QString today =
                QLatin1Char('\'') + Date().ToQDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('\'');
            // arg() fills both places of %1 with the same day. On 1 March 2024 a version fits when
            // ValidFrom <= '20240301' and ValidTo is null or >= '20240301', so both end days count
            // as valid.
            const QString current =
                QStringLiteral("(ValidFrom <= %1 and (ValidTo is null or ValidTo >= %1))").arg(today);
            TFilter &valid = AddFilter(all.Children(), 0, QStringLiteral("aktualne"), current);
            TFilter &group = AddFilter(all.Children(), 0, QStringLiteral("grupa"), QString());
            QString anyGroup;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
                const QString name = rows.FieldByName(QStringLiteral("NAME")).AsString();
                const QString expression = QStringLiteral("FarePriceReductionGroup_ID=%1").arg(id);
                AddFilter(group.Children(), id, name, expression);
                // A group's entry appears twice, here with the date condition and above without
                // it, under the same id. An id is therefore not unique in the tree, and the
                // heading entries share 0.
                AddFilter(valid.Children(), id, name, QStringLiteral("(%1) and %2").arg(expression, current));
                // Builds the alternative for the "grupa" entry: rows 4 and 5 give
                // "(FarePriceReductionGroup_ID=4) or (FarePriceReductionGroup_ID=5)".
                anyGroup += (anyGroup.isEmpty() ? QString() : QStringLiteral(" or ")) + QLatin1Char('(') + expression +
                            QLatin1Char(')');
            }
            // Set only after the loop, when the expression names every row.
            group.Filter = anyGroup;
        }
        // Depends on the groups asked for and not on the rows, so the company branch can appear
        // even when the server named no group.
        if (FirstGroupHasCompanies(AGroups)) {
            // OwnCompaniesText opens the same data set, so the groups' rows are given up first;
            // rows must not be used beyond this point.
            module.StoredProcClose(GeneralDataSetTag);
            const QString own = OwnCompaniesText(module);
            if (!own.isEmpty()) {
                TFilter &company = AddFilter(all.Children(), 0, QStringLiteral("firma"), QString());
                AddFilter(company.Children(), 1, QStringLiteral("własne"), own);
                // The brackets make "not" cover the whole chain of companies and not just its
                // first term.
                AddFilter(company.Children(), 2, QStringLiteral("pozostałych"), QStringLiteral("not (%1)").arg(own));
            }
        }
    } catch (const std::exception &e) {
        // Entries added before the exception stay in the tree.
        ShowReductionCallFailure(e);
    }
}

int TDBFarePriceReduction::FarePriceCount(TdmMain *dmMain, int aGroupId, const QString &aSearch, const QString &aFilter)
{
    // Search and filter are free text and pass through StrToStrInParam, while the group id is put
    // in as a number. The count itself is asked for with @countonly=1.
    return RestCount(dmMain, QStringLiteral("FarePriceCount"),
                     {QStringLiteral("@search=") + TdmMain::StrToStrInParam(aSearch, QString()),
                      QStringLiteral("@filter=") + TdmMain::StrToStrInParam(aFilter, QString()),
                      QStringLiteral("@reductiongroupid=%1").arg(aGroupId), QStringLiteral("@countonly=1")});
}

void TDBFarePriceReduction::FreeNumberList(QList<QPair<QString, int>> &AList, int AGroupId, int aCompanyId,
                                           TdmMain *dmMain, int)
{
    // Emptied first, so a failed open returns an empty list; an exception during the loop leaves
    // the rows added so far.
    AList.clear();
    try {
        TdmMain &module = *RequireDataModule(dmMain).Module();
        // The general data set is shared, so one left open by an earlier call is closed before
        // this open; the guard then closes this call's own.
        module.StoredProcClose(GeneralDataSetTag);
        const auto close = qScopeGuard([&module] { module.StoredProcClose(GeneralDataSetTag); });
        QString params = QStringLiteral("@GroupId=%1").arg(AGroupId);
        // Group 5 with company 12 sends "@GroupId=5" and "@Company_ID=12" on two lines. For a
        // company of 0 or below the second line is left out altogether, not sent as 0.
        if (aCompanyId > 0)
            params += QStringLiteral("\r\n@Company_ID=%1").arg(aCompanyId);
        if (!module.StoredProcOpen(DboSchema, QStringLiteral("TCK_FarePriceReductionNumber_GetFree"), params,
                                   GeneralDataSetTag, true))
            return;
        TClientDataSet &rows = *module.CustomDataSet(GeneralDataSetTag);
        // Text and value come from two columns, Number and TMNumber; neither is worked out from
        // the other here.
        for (rows.First(); !rows.Eof(); rows.Next())
            AList.append({rows.FieldByName(QStringLiteral("Number")).AsString(),
                          rows.FieldByName(QStringLiteral("TMNumber")).AsInteger()});
    } catch (const std::exception &e) {
        ShowReductionCallFailure(e);
    }
}

int TDBFarePriceReductionGroup::Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter)
{
    // Takes the same path as FarePriceCount but sends no group id, as it is the groups themselves
    // that are counted.
    return RestCount(dmMain, QStringLiteral("FarePriceReductionGroupCount"),
                     {QStringLiteral("@search=") + TdmMain::StrToStrInParam(aSearch, QString()),
                      QStringLiteral("@filter=") + TdmMain::StrToStrInParam(aFilter, QString()),
                      QStringLiteral("@countonly=1")});
}
