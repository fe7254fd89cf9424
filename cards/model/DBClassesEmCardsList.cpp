// The card list's server calls of the card's actions: the row counts of the list and of the free
// cards, and the list's filter tree with the pick-up places.
#include "cards/model/DBClassesEmCards.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace {

// The general-purpose data set the pick-up places are read into.
constexpr int PlacesDataSetTag = 1;

// Takes the caller's module, or the global one when none is given. Raising when both are null lets
// the callers report it through the same handlers as a server failure.
TdmMain &DataModule(TdmMain *dmMain)
{
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (!module)
        throw EDatabaseError(QStringLiteral("Brak modułu danych"));
    return *module;
}

// Shared by both row counts. A failure is shown to the user and not passed on, so a caller cannot
// tell its 0 from an empty list.
int Count(TdmMain *dmMain, const QString &aMethod, const QJsonArray &aParams)
{
    try {
        // Building the body with QJsonDocument escapes quotes and backslashes in the search text.
        // A search for abc on the pick list yields {"params":["@search=abc","@countonly=1"]}.
        const QJsonObject body{{QStringLiteral("params"), aParams}};
        return DataModule(dmMain).GetInteger(aMethod,
                                             QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    } catch (const std::exception &e) {
        UserMessages().ShowError(QString::fromUtf8(e.what()));
    }
    return 0;
}

// Returns the children of the new entry, not the list it was added to, so a caller can go on to
// fill the next level.
TFilterList &AddEntry(TFilterList &aList, const QString &aCaption, const QString &aFilter)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    // The reference is taken before the move, which leaves entry null. It stays valid because the
    // filter itself does not move, only its ownership passes to the list.
    TFilter &added = *entry;
    aList.Add(std::move(entry));
    return added.Children();
}

// "Miejsce odbioru karty" with one entry per pick-up place of the owner company, when it has any.
void AddPickUpPlaces(TdmMain &aModule, TFilterList &aCards)
{
    // Placed before the open, so the close also runs when the open reports failure or raises.
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(PlacesDataSetTag); });
    if (!aModule.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("SLS_EmCardXPassanger_CompanyAddress"),
                                QStringLiteral("@Company_ID=") + QString::number(OwnerCompanyID()), PlacesDataSetTag,
                                true))
        return;
    TClientDataSet &rows = *aModule.CustomDataSet(PlacesDataSetTag);
    // Checked before the parent entry is added, so a company without pick-up places gets no
    // childless node.
    if (rows.IsEmpty())
        return;
    TFilterList &places = AddEntry(aCards, QStringLiteral("Miejsce odbioru karty"), QString());
    // A row with ID 5 becomes an entry captioned with its address and filtering by
    // "CompanyAddress_ID=5".
    for (rows.First(); !rows.Eof(); rows.Next())
        AddEntry(places, rows.FieldByName(QStringLiteral("Address")).AsString(),
                 QStringLiteral("CompanyAddress_ID=") + rows.FieldByName(QStringLiteral("ID")).AsString());
}

} // namespace

int TDBEmCard::EmCardCount(TdmMain *dmMain, const QString &aSearch)
{
    return Count(dmMain, QStringLiteral("SmartCardCount"),
                 {QStringLiteral("@search=") + aSearch, QStringLiteral("@countonly=1"), QStringLiteral("@isVQ=1")});
}

int TDBEmCard::ChoiceEmCardCount(TdmMain *dmMain, const QString &aSearch)
{
    return Count(dmMain, QStringLiteral("ChoiceSmartCardCount"),
                 {QStringLiteral("@search=") + aSearch, QStringLiteral("@countonly=1")});
}

void TDBEmCard::Filters(TFilterList *AFilter, TdmMain *dmMain)
{
    if (!AFilter)
        return;
    // Emptied first, so calling this again rebuilds the tree and does not double it.
    AFilter->Clear();
    TFilterList &all = AddEntry(*AFilter, QStringLiteral("wszystkie"), QString());
    // This condition and the next split the active cards in two by LastName: an active card
    // matches exactly one of them. The third narrows the second to cards with a delivery date.
    AddEntry(all, QStringLiteral("wolne"), QStringLiteral("IsActive=1 AND LastName is null"));
    AddEntry(all, QStringLiteral("przypisane"), QStringLiteral("IsActive=1 AND LastName is not null"));
    AddEntry(all, QStringLiteral("odebrane"),
             QStringLiteral("IsActive=1 AND LastName is not null AND em.DeliveryDate is not null"));
    AddEntry(all, QStringLiteral("aktywne"), QStringLiteral("IsActive=1"));
    AddEntry(all, QStringLiteral("zlikwidowane"), QStringLiteral("IsDisposed=1"));
    AddEntry(all, QStringLiteral("zastrzeżone"), QStringLiteral("IsBlocked=1"));
    // The bound is 2 to the power of 56, or 72057594037927936, so a number that fits into seven
    // bytes is left out.
    AddEntry(all, QStringLiteral("tylko aplikacja mobilna"), QStringLiteral("CardNumber>=0x0100000000000000"));
    // The places come last and have their own handler: when reading them raises an Exception, it
    // is shown and the fixed entries above remain usable.
    try {
        AddPickUpPlaces(DataModule(dmMain), all);
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    }
}
