/*
 * Lists the server's sessions, reads one and ends one, with a separate client for each request.
 * Ending a session starts by reading its record, because the closing request must carry that
 * session's name. The name is compared with the program's own session, and only a foreign one is
 * fixed as the session of the client that sends CloseSession.
 */
#include "core/users/DBClassesHTTPSession.h"

#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/users/Session.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpSession.h"

namespace {

QString SessionPragmaOf(const THTTPSession &aSession)
{
    return QStringLiteral("dssession=") + aSession.SessionName();
}

// The list names a session by its close handle (a server of old by its id): the own one is
// recognised by the handle of the own id.
bool IsOwnSession(const THTTPSession &aSession)
{
    const QString own = SessionPragma();
    const QLatin1String prefix("dssession=");
    if (!own.startsWith(prefix))
        return false;
    // What follows the prefix is the bare id: "dssession=12.34" gives "12.34".
    const QString ownId = own.mid(prefix.size());
    return aSession.SessionName() == ownId || aSession.SessionName() == SessionCloseHandle(ownId);
}

} // namespace

namespace {

// The server counts a session's remaining time in milliseconds; the list shows whole minutes.
void ShowExpiryInMinutes(TClientDataSet &aDataset)
{
    TField *expires = aDataset.FindField(QStringLiteral("ExpiresIn"));
    if (!expires)
        return;
    for (aDataset.First(); !aDataset.Eof(); aDataset.Next()) {
        aDataset.Edit();
        // The conversion drops the fraction: 150000 ms is 2.5 and shows as 2, anything under 60000
        // ms shows as 0, and so does a null.
        expires->SetAsInteger(expires->IsNull() ? 0 : qint32(expires->AsFloat() / 60000.0));
        aDataset.Post();
    }
    aDataset.First();
    expires->SetDisplayFormat(QStringLiteral("0 'min'"));
}

} // namespace

void TDBHTTPSession::OpenDataset(TClientDataSet *aDataset)
{
    if (!aDataset)
        return;
    try {
        const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
        const std::optional<QJsonValue> element = ResultElement(client->Get(QStringLiteral("Sessions")));
        const std::unique_ptr<TDatasetSimpleObj> transfer = element ? TDatasetSimpleObj::FromJson(*element) : nullptr;
        if (!transfer) {
            LogRestFailure(QStringLiteral("Sessions"), element ? TRestOutcome::NotAnEnvelope : client->LastOutcome());
            // The catch below takes this too, so a bad reply and a failed request end the same
            // way: data set closed, one message.
            throw EDatabaseError(DataSetOpenErrorMessage);
        }
        transfer->ToClientDataSet(*aDataset);
        ShowExpiryInMinutes(*aDataset);
    } catch (const std::exception &) {
        aDataset->Close();
        UserMessages().ShowError(DataSetOpenErrorMessage);
    }
}

bool TDBHTTPSession::ReadFromDatabase(TObject *AOwner, int aId)
{
    auto *session = dynamic_cast<TDatabaseItem *>(AOwner);
    if (!session)
        return false;
    // Cleared before the request, so an answer of false leaves an empty session and not the data
    // of an earlier read.
    session->Clear();
    try {
        const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
        const std::optional<QJsonValue> element =
            ResultElement(client->Get(QStringLiteral("Session/") + QString::number(aId)));
        if (!element)
            return false;
        session->FromJsonStr(ElementAsText(*element));
        return true;
    } catch (const std::exception &) {
        // An empty or broken record names no session: nothing may be ended on its account.
        session->Clear();
        return false;
    }
}

bool TDBHTTPSession::DeleteFromDatabase(TObject *, int id, TdmMain *)
{
    const std::unique_ptr<THTTPSession> other = Create<THTTPSession>();
    if (!other->DBActions()->ReadFromDatabase(other.get(), id) || other->SessionName().isEmpty())
        return false;
    const QString otherPragma = SessionPragmaOf(*other);
    if (IsOwnSession(*other)) {
        UserMessages().ShowInformation(OwnSessionMessage);
        return false;
    }
    const std::unique_ptr<TCustomObjectFromJSON> client = CurrentUserClient<TCustomObjectFromJSON>();
    TMyIdHTTP *http = client->IdHttp();
    if (http->BaseUrl().isEmpty())
        return false;
    // The session is fixed on this client's HTTP object only, after the own-session check and
    // before the request, since the request ends whichever session it carries.
    http->SetFixedSession(otherPragma);
    // CloseSession's reply holds nothing the program reads; what counts is that the server took it.
    static_cast<void>(http->Get(http->BaseUrl() + QStringLiteral("CloseSession/")));
    if (http->LastOutcome() != THttpOutcome::Ok) {
        qCWarning(lcServerAccess).noquote()
            << "CloseSession of session" << id << "failed, status" << http->ResponseCode();
        return false;
    }
    return true;
}
