/*
 * Reads, writes and disposes of card records through the card REST client, and runs card number
 * and free-card queries as stored routines through the data module. Disposal is a read, a date and
 * signature, and a write; deletion is routed to it, so the record is kept and marked.
 * AssignReadRecord and CurrentCardSigner are free functions that other classes can use, as the
 * assignment's read does with the former. The batch manager writes its cards one by one and uses
 * its list as the record of what is still to be done.
 */
#include "cards/model/DBClassesEmCards.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardObjectFromJSON.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "platform/dataset/DataSet.h"
#include "platform/datetime/DateTime.h"

#include <QScopeGuard>

namespace {

// The general-purpose data set the free-card lookup opens.
constexpr int FreeCardDataSetTag = 1;

} // namespace

qint64 TDBEmCard::GenerateMifareNumber(TdmMain *dmMain)
{
    const QString answer = RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("EmCard_MobileApp_GenerateMifareNumber"), QString());
    bool ok = false;
    // Parsed as 64-bit; an answer beyond 9223372036854775807 fails to parse and gives 0, like any
    // other text that is no number.
    const qint64 number = answer.trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

bool TDBEmCard::ReturnMifareNumber(TdmMain *dmMain, qint64 aNumber)
{
    const QString answer =
        RequireDataModule(dmMain).StoredFunc(DboSchema, QStringLiteral("EmCard_MobileApp_ReturnMifareNumber"),
                                             QStringLiteral("@CardNumber=") + QString::number(aNumber));
    return answer.trimmed() == QLatin1String("1");
}

bool TDBEmCard::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *card = dynamic_cast<TEmCard *>(AOwner);
    if (!card)
        return false;
    card->Clear();
    const std::unique_ptr<TEmCard> read = CurrentUserClient<TEmCardObjectFromJSON>()->GetEmCard(id);
    AssignReadRecord(*card, read.get());
    return true;
}

TCardSigner CurrentCardSigner()
{
    TCardSigner signer;
    if (const TDatabaseItem *user = CurrentUser()) {
        signer.Id = user->Id();
        // String 0 is read only when the user object has string properties; otherwise the id is
        // signed with an empty name.
        if (user->GetPropertyArrayLength(diptString) > 0)
            signer.Name = user->GetStringProperty(0);
    }
    return signer;
}

// The owner is saved before Assign and put back after it, so the copy cannot move the record to
// another parent. The changed flag is taken after Assign, as it must be the read record's, and set
// last because SetOwner might alter it.
void AssignReadRecord(TDatabaseItem &aRecord, const TDatabaseItem *aRead)
{
    TDatabaseItem *owner = aRecord.Owner();
    aRecord.Assign(aRead);
    const bool changed = aRecord.Changed();
    aRecord.SetOwner(owner);
    aRecord.SetChanged(changed);
}

bool TDBEmCard::WriteToDatabase(TObject *AOwner, int &, const QString &)
{
    auto *card = dynamic_cast<TEmCard *>(AOwner);
    if (!card)
        return false;
    // The client receives the address of fLastWriteError to report the reason, which
    // LastWriteError then exposes. An answer of 57 makes 57 the card's id; 0 or less leaves the id
    // alone.
    const qint64 answer = CurrentUserClient<TEmCardObjectFromJSON>()->SetEmCard(*card, &fLastWriteError);
    if (answer <= 0)
        return false;
    card->SetId(static_cast<int>(answer));
    return true;
}

bool TDBEmCard::IsEmCardRegistered(TdmMain *dmMain, const QString &aCardNumber, int aCardType)
{
    // The two parameters are separated by a line break: number 123 and type 2 give
    // "@CardNumber=123", CR LF, "@CardType=2". Any trimmed answer other than "0" counts as
    // registered.
    const QString answer = RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("IsEmCardByNumberAndType"),
        QStringLiteral("@CardNumber=") + aCardNumber + QStringLiteral("\r\n@CardType=") + QString::number(aCardType));
    return answer.trimmed() != QLatin1String("0");
}

bool TDBEmCard::DisposeCard(int aId)
{
    // The method is static and has no owner card, so it works on a temporary one. The record is
    // read in full first, because the write sends the whole card and not just the disposal fields.
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    if (!card->ReadFromDatabase(aId))
        return false;
    card->SetDisposalDate(Now());
    // The user's name beside the id, so the card shows who disposed of it.
    const TCardSigner signer = CurrentCardSigner();
    card->SetDisposalUser_ID(signer.Id);
    card->SetDisposalUserName(signer.Name);
    return card->WriteToDatabase();
}

// Only the id matters here; the owner, the Guid and the data module are ignored.
bool TDBEmCard::DeleteFromDatabase(TObject *, int id, const QString &, TdmMain *)
{
    return DisposeCard(id);
}

// Returns the row's "DriverId", or -1 for a wrong owner, a refused call, no row or an exception.
// Card number 123, type 2 and driver 7 are sent as "@CardNumber=123,@CardType=2,@DriverId=7".
int TDBEmCard::EmCardFreeGetPersonId(TObject *AOwner, int aDriverID)
{
    auto *card = dynamic_cast<TEmCard *>(AOwner);
    if (!card)
        return -1;
    try {
        const TDataModuleRef module = RequireDataModule(dmMain());
        const QString params = QStringLiteral("@CardNumber=") + card->CardNumber() + QStringLiteral(",@CardType=") +
                               QString::number(card->CardType()) + QStringLiteral(",@DriverId=") +
                               QString::number(aDriverID);
        if (!module.StoredProcOpen(DboSchema, QStringLiteral("SLS_EmCardFreeGetId"), params, FreeCardDataSetTag, true))
            return -1;
        // Set up once the open has succeeded; it closes the data set on each later return and when
        // a column raises.
        const auto close = qScopeGuard([&module] { module.StoredProcClose(FreeCardDataSetTag); });
        const TClientDataSet &rows = *module.CustomDataSet(FreeCardDataSetTag);
        if (rows.IsEmpty())
            return -1;
        const int id = rows.FieldByName(QStringLiteral("id")).AsInteger();
        // An id of 0 names no card, so the owner keeps its own id, yet the row's "DriverId" is
        // still returned.
        if (id != 0)
            card->SetId(id);
        return rows.FieldByName(QStringLiteral("DriverId")).AsInteger();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SLS_EmCardFreeGetId failed:" << e.what();
        return -1;
    }
}

bool TDBEmCardManager::WriteToDatabase(TObject *AOwner, int &, const QString &)
{
    auto *manager = dynamic_cast<TEmCardManager *>(AOwner);
    if (!manager)
        return false;
    TDatabaseItemList &cards = *manager->EmCardList();
    try {
        // Walking backwards keeps the indexes valid, since deleting entry i shifts only entries
        // already visited. With three cards of which the middle one fails, 2 and 0 leave the list,
        // 1 stays and the result is False; a second call then sends just that card.
        for (int i = cards.Count() - 1; i >= 0; --i)
            if (cards.Items(i)->WriteToDatabase())
                cards.Delete(i);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "card batch write ended:" << e.what();
        return false;
    }
    return cards.Count() == 0;
}
