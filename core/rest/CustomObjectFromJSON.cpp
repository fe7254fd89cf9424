/*
 * Sends REST calls over an HTTP session and unpacks the result element from the JSON envelope of
 * the reply. A call goes through GetBytes or SendPostUtf8, where RecordTransport stores the
 * outcome in FLastOutcome; ReadEnvelope and its kin go on only when that is Ok, and refine it when
 * the reply is empty or no envelope. Each call overwrites the outcome, so it must be read before
 * the next one. The time-out, proxy and session-limit hooks are process-wide; the proxy provider
 * is asked only while a client is constructed.
 */
#include "core/rest/CustomObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/http/HttpExceptions.h"
#include "platform/http/HttpSession.h"
#include "platform/http/ResultEnvelope.h"
#include "platform/seam/Seam.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace {

constexpr int FallbackTimeout = 60000;
const char *const EventSource = "JSON";

// A time-out provider with the value it gave: read once, on the first client that needs it.
struct TTimeoutSource
{
    std::function<int()> Provider;
    // Each source has its own flag, so a newly installed provider is read again.
    std::once_flag Read;
    int Value = FallbackTimeout;
};

TSeam<std::shared_ptr<TTimeoutSource>> &TimeoutSeam()
{
    // Starts with a source that has no provider, because callers dereference what Get and Set
    // return.
    static TSeam<std::shared_ptr<TTimeoutSource>> seam(std::make_shared<TTimeoutSource>());
    return seam;
}

TSeam<std::function<TProxyParams()>> &ProxySeam()
{
    static TSeam<std::function<TProxyParams()>> seam;
    return seam;
}

TSeam<std::function<void(bool &)>> &SessionLimitSeam()
{
    static TSeam<std::function<void(bool &)>> seam;
    return seam;
}

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object no thread counts as the GUI thread.
    return app && QThread::currentThread() == app->thread();
}

// Queues aAction to the GUI thread's event loop.
void QueueOnGui(std::function<void()> aAction)
{
    // Without an application object the action is dropped.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(aAction), Qt::QueuedConnection);
}

// Runs aAction on the GUI thread: at once when already there, else queued.
void OnGui(std::function<void()> aAction)
{
    if (OnGuiThread()) {
        aAction();
        return;
    }
    QueueOnGui(std::move(aAction));
}

// Removes the first "<aSegment>/" in any case; false when absent.
bool RemoveSegment(QString &aUrl, const QString &aSegment)
{
    // The slash belongs to the match, so "x/THttpTessaria/" becomes "x/".
    const qsizetype at = aUrl.indexOf(aSegment + QLatin1Char('/'), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    aUrl.remove(at, aSegment.size() + 1);
    return true;
}

QString ExceptionReply(const QString &aMessage, int aErrorCode)
{
    // Gives a local failure the shape {"Exception":{"ErrorCode":500,"Message":"..."}}, so that a
    // caller of Update finds it in the response text.
    const QJsonObject exception{{QStringLiteral("Message"), aMessage}, {QStringLiteral("ErrorCode"), aErrorCode}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("Exception"), exception}}).toJson(QJsonDocument::Compact));
}

} // namespace

// --- envelope ---

std::optional<QJsonValue> ResultElement(const QString &aReply)
{
    // Works without a client, so no outcome is recorded when the envelope is missing.
    return ReadResultEnvelope(aReply.toUtf8()).Element;
}

std::optional<qint64> ElementAsInteger(const QJsonValue &aValue)
{
    if (aValue.isDouble()) {
        // Qt keeps integers of up to 64 bits exact; a fraction is no integer.
        const qint64 integer = aValue.toInteger();
        // For 1.5 toInteger returns 0, which equals neither the double nor the value, so a
        // fraction gives no result, while 42.0 gives 42.
        if (static_cast<double>(integer) == aValue.toDouble() || QJsonValue(integer) == aValue)
            return integer;
        return std::nullopt;
    }
    if (aValue.isString()) {
        bool ok = false;
        // Numbers sent as text count too: " 12 " gives 12, while "1.5" fails to parse and gives
        // nothing.
        const qint64 integer = aValue.toString().trimmed().toLongLong(&ok);
        if (ok)
            return integer;
    }
    return std::nullopt;
}

// Takes a JSON boolean or the words true and false in any case. A number such as 1 gives no
// result.
std::optional<bool> ElementAsBoolean(const QJsonValue &aValue)
{
    if (aValue.isBool())
        return aValue.toBool();
    if (aValue.isString()) {
        const QString text = aValue.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

QString ElementAsText(const QJsonValue &aValue)
{
    switch (aValue.type()) {
    case QJsonValue::String:
        return aValue.toString();
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Bool:
        return aValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Whole numbers are written digit by digit, so a long id does not turn into exponent form.
        // Other numbers get 17 significant digits, enough to restore the same double.
        const std::optional<qint64> integer = ElementAsInteger(aValue);
        return integer ? QString::number(*integer) : QString::number(aValue.toDouble(), 'g', 17);
    }
    default:
        // Null and undefined become an empty text.
        return {};
    }
}

QString EncodePathArgument(const QString &aText)
{
    // The slash is not among the characters left as they are: "a/b" becomes "a%2Fb" and stays one
    // part of the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(aText, QByteArrayLiteral("@=,;:")));
}

// --- seams ---

std::function<int()> SetRestTimeoutProvider(std::function<int()> aProvider)
{
    // A new source rather than a changed one: threads still holding the old source keep a
    // consistent value. Existing clients take the new default when their next time-out override
    // ends.
    auto source = std::make_shared<TTimeoutSource>();
    source->Provider = std::move(aProvider);
    return TimeoutSeam().Set(std::move(source))->Provider;
}

std::function<TProxyParams()> SetRestProxyProvider(std::function<TProxyParams()> aProvider)
{
    return ProxySeam().Set(std::move(aProvider));
}

std::function<void(bool &ARetry)> SetSessionLimitHandler(std::function<void(bool &ARetry)> aHandler)
{
    return SessionLimitSeam().Set(std::move(aHandler));
}

// Queued even when called on the GUI thread, so the caller goes on before the message is shown.
void ShowUpgradeRequiredAndQuit(const QString &aMessage)
{
    // Shown and acted on by the GUI thread whatever thread met the refusal.
    QueueOnGui([aMessage]() {
        UserMessages().ShowError(aMessage);
        QCoreApplication::quit();
    });
}

int RestDefaultTimeout()
{
    // The copied pointer keeps the source alive if another thread installs a new provider
    // meanwhile.
    const std::shared_ptr<TTimeoutSource> source = TimeoutSeam().Get();
    // Threads arriving together wait until the first has read the value. A provider that throws
    // leaves the flag unset, so the next call asks it again.
    std::call_once(source->Read, [&source]() {
        const int value = source->Provider ? source->Provider() : 0;
        // A missing provider, zero or a negative value gives the fallback of 60000.
        source->Value = value > 0 ? value : FallbackTimeout;
    });
    return source->Value;
}

// --- the client ---

// Sets a call's time-outs and puts the default back whatever the call's outcome.
class TCustomObjectFromJSON::TTimeoutOverride
{
public:
    TTimeoutOverride(TMyIdHTTP &aHttp, int aConnectTimeout, int aReadTimeout, bool aActive) : FHttp(aHttp)
    {
        // An inactive override changes nothing now, but its destructor still sets the defaults.
        if (!aActive)
            return;
        FHttp.SetConnectTimeout(aConnectTimeout);
        FHttp.SetReadTimeout(aReadTimeout);
    }
    ~TTimeoutOverride()
    {
        // Asks for the default anew instead of restoring the values found at the start.
        FHttp.SetConnectTimeout(RestDefaultTimeout());
        FHttp.SetReadTimeout(RestDefaultTimeout());
    }
    TTimeoutOverride(const TTimeoutOverride &) = delete;
    TTimeoutOverride &operator=(const TTimeoutOverride &) = delete;

private:
    TMyIdHTTP &FHttp;
};

TCustomObjectFromJSON::TCustomObjectFromJSON(const QString &aHttpUrl, const QString &aUserName,
                                             const QString &aPassword)
    : fUserName(aUserName), fUserPassword(aPassword), fHttpUrl(aHttpUrl)
{
    // Call paths are appended by plain concatenation, so the address must end with a slash.
    if (!fHttpUrl.endsWith(QLatin1Char('/')))
        fHttpUrl += QLatin1Char('/');
    const std::function<TProxyParams()> proxyProvider = ProxySeam().Get();
    if (proxyProvider) {
        const TProxyParams proxy = proxyProvider();
        // A provider that names no server leaves all the proxy fields at their initial values.
        if (!proxy.ProxyServer.isEmpty()) {
            fProxyServer = proxy.ProxyServer;
            fProxyPort = proxy.ProxyPort;
            fProxyUserName = proxy.ProxyUsername;
            fProxyPassword = proxy.ProxyPassword;
            fProxyBasicAuthentication = proxy.BasicAuthentication;
        }
    }
    // Comes last, because it hands the address, credentials and proxy fields to the new HTTP
    // client.
    CreateIdHTTP();
}

TCustomObjectFromJSON::~TCustomObjectFromJSON()
{
    FreeIdHTTP();
}

void TCustomObjectFromJSON::CreateIdHTTP()
{
    const int timeout = RestDefaultTimeout();
    FreeIdHTTP();
    id = std::make_unique<TMyIdHTTP>();
    // The callback captures nothing of this object and looks the handler up when the limit is met,
    // so a handler installed after the client was made is used too.
    id->SetLogOutEvent([](TMyIdHTTP *Sender, bool &ARetry) {
        // The refused request is not repeated unless a handler on the GUI thread asks for it.
        ARetry = false;
        const std::function<void(bool &)> handler = SessionLimitSeam().Get();
        if (!handler)
            return;
        // The log-out shows a dialog and brings the login back: GUI thread only. A worker
        // thread gets "-4" while the GUI thread handles the limit.
        if (OnGuiThread()) {
            handler(ARetry);
            // The log-out forgot the refused session (and a new login may have made another):
            // the repeated request goes with the session the program holds now, or with the
            // credentials when it holds none.
            if (ARetry && Sender)
                Sender->SetPragma(SessionPragma());
            return;
        }
        // The handler gets a flag of its own: when the queued action runs, the request that owned
        // ARetry may be long over.
        OnGui([handler]() {
            bool ignored = false;
            handler(ignored);
        });
    });

    // The base address is the call address without its method segment, and it is empty when
    // neither segment occurs.
    QString baseUrl = fHttpUrl;
    if (fHttpUrl.contains(QLatin1String("THttpTransServMethods"), Qt::CaseInsensitive))
        RemoveSegment(baseUrl, QStringLiteral("THttpTransServMethods"));
    else if (fHttpUrl.contains(QLatin1String("THttpTessaria"), Qt::CaseInsensitive))
        RemoveSegment(baseUrl, QStringLiteral("THttpTessaria"));
    else
        baseUrl.clear();
    id->SetBaseUrl(baseUrl);

    // Must follow the creation of the HTTP client, since ApplyProxy does nothing without one.
    ApplyProxy();
    id->SetUseGZip(false);
    id->SetGzipThreshold(1024);
    id->LoginInfo(fUserName, fUserPassword, true);
    id->SetMaxAuthRetries(3);
    id->SetConnectTimeout(timeout);
    id->SetReadTimeout(timeout);
    id->SetRequestContentType(QStringLiteral("text/plain;charset=UTF-8"));
    id->SetRequestAccept(QStringLiteral("application/json"));
    // A newly created HTTP client starts with sessions on, whatever SetUseSession chose before.
    fUseSession = true;
    id->SetUseSession(true);
}

void TCustomObjectFromJSON::FreeIdHTTP()
{
    id.reset();
}

void TCustomObjectFromJSON::SetUseSession(bool aValue)
{
    fUseSession = aValue;
    if (id)
        id->SetUseSession(aValue);
}

void TCustomObjectFromJSON::SetUserName(const QString &aValue)
{
    // Kept in the field as well, so that an HTTP client created later logs in with it. Name and
    // password are handed over together, here and in SetPassword.
    fUserName = aValue;
    if (id)
        id->LoginInfo(fUserName, fUserPassword, true);
}

void TCustomObjectFromJSON::SetPassword(const QString &aValue)
{
    fUserPassword = aValue;
    if (id)
        id->LoginInfo(fUserName, fUserPassword, true);
}

void TCustomObjectFromJSON::ApplyProxy()
{
    // The whole set is passed each time, so changing server and port one after the other hands
    // over the new server with the old port in between.
    if (id)
        id->SetProxyParams({fProxyServer, fProxyPort, fProxyUserName, fProxyPassword, fProxyBasicAuthentication});
}

void TCustomObjectFromJSON::SetProxyBasicAuthentication(bool aValue)
{
    fProxyBasicAuthentication = aValue;
    ApplyProxy();
}

void TCustomObjectFromJSON::SetProxyUserName(const QString &aValue)
{
    fProxyUserName = aValue;
    ApplyProxy();
}

void TCustomObjectFromJSON::SetProxyPassword(const QString &aValue)
{
    fProxyPassword = aValue;
    ApplyProxy();
}

void TCustomObjectFromJSON::SetProxyServer(const QString &aValue)
{
    fProxyServer = aValue;
    ApplyProxy();
}

void TCustomObjectFromJSON::SetProxyPort(int aValue)
{
    fProxyPort = aValue;
    ApplyProxy();
}

void TCustomObjectFromJSON::RecordTransport()
{
    const THttpOutcome transport = id->LastOutcome();
    // Any transport result not named in the switch, a read time-out among them, counts as a
    // transport failure.
    TRestOutcome kind = TRestOutcome::TransportFailure;
    switch (transport) {
    case THttpOutcome::Ok:
        kind = TRestOutcome::Ok;
        break;
    case THttpOutcome::HttpError:
        kind = TRestOutcome::HttpError;
        break;
    case THttpOutcome::None:
        kind = TRestOutcome::None;
        break;
    default:
        break;
    }
    // The error body is read for the server's reason only after an HTTP error; for other kinds the
    // reason stays empty.
    FLastOutcome = TServerOutcome(kind, transport, id->ResponseCode(),
                                  kind == TRestOutcome::HttpError ? ServerErrorReason(id->LastErrorBody()) : QString());
}

std::optional<QJsonValue> TCustomObjectFromJSON::ReadEnvelope(const QString &aReply)
{
    return ReadEnvelope(aReply.toUtf8());
}

std::optional<QJsonValue> TCustomObjectFromJSON::ReadEnvelope(const QByteArray &aReply)
{
    // An earlier failure stays on record; without this check the missing envelope would hide its
    // cause.
    if (FLastOutcome != TRestOutcome::Ok)
        return std::nullopt;
    std::optional<QJsonValue> element = ReadResultEnvelope(aReply).Element;
    if (!element)
        SetOutcomeKind(aReply.isEmpty() ? TRestOutcome::Empty : TRestOutcome::NotAnEnvelope);
    return element;
}

QString TCustomObjectFromJSON::Get(const QString &AURL, int aReadTimeout)
{
    return QString::fromUtf8(GetBytes(AURL, aReadTimeout));
}

// Does not pass on standard exceptions from the request: failure shows in FLastOutcome, and the
// bytes may be empty. SendPostUtf8, by contrast, throws.
QByteArray TCustomObjectFromJSON::GetBytes(const QString &AURL, int aReadTimeout)
{
    const TTimeoutOverride timeouts(*id, aReadTimeout, aReadTimeout, aReadTimeout > 0);
    const QString url = fHttpUrl + AURL;
    QByteArray result;
    try {
        result = id->GetBytes(url);
        RecordTransport();
    } catch (const EIdSocketError &e) {
        RecordTransport();
        WriteEventLogError(QString::fromLatin1(EventSource), QStringLiteral("EIdSocketError. URL: %1").arg(url));
        // A refused connection is answered with the text "-1", which callers of Get and GetBytes
        // receive as the reply.
        if (e.Message().contains(QLatin1String("Connection refused")))
            result = QByteArrayLiteral("-1");
    } catch (const std::exception &e) {
        RecordTransport();
        // The transport may have finished well before something else threw; without this the call
        // would pass for a success.
        if (FLastOutcome == TRestOutcome::Ok)
            SetOutcomeKind(TRestOutcome::TransportFailure);
        WriteEventLogError(QString::fromLatin1(EventSource),
                           QStringLiteral("Unknown Error. URL: %1 Message: %2").arg(url, QString::fromUtf8(e.what())));
    }
    // A successful transport with no content still counts as a failed read.
    if (FLastOutcome == TRestOutcome::Ok && result.isEmpty())
        SetOutcomeKind(TRestOutcome::Empty);
    return result;
}

qint64 TCustomObjectFromJSON::GetInteger(const QString &AURL, int aReadTimeout)
{
    const std::optional<QJsonValue> element = ReadEnvelope(GetBytes(AURL, aReadTimeout));
    const std::optional<qint64> value = element ? ElementAsInteger(*element) : std::nullopt;
    // A result that is present but no whole number, such as "abc", is put on record as a malformed
    // reply.
    if (element && !value)
        SetOutcomeKind(TRestOutcome::NotAnEnvelope);
    // The server may also answer -1 itself; only the outcome tells that from a failure.
    return value.value_or(-1);
}

QString TCustomObjectFromJSON::SendPost(const QString &AURL, const QString &AParams)
{
    return QString::fromUtf8(SendPostBytes(AURL, AParams));
}

QByteArray TCustomObjectFromJSON::SendPostBytes(const QString &AURL, const QString &AParams)
{
    return SendPostUtf8(AURL, AParams.toUtf8());
}

// All posts end here. Each way out records the outcome first, so it can still be read after a
// caller has swallowed the exception.
QByteArray TCustomObjectFromJSON::SendPostUtf8(const QString &AURL, const QByteArray &ABody)
{
    QByteArray reply;
    try {
        id->Post(fHttpUrl + AURL, ABody, reply);
    } catch (const EIdHTTPProtocolException &) {
        // A status: its callers read its number and the server's reason.
        RecordTransport();
        throw;
    } catch (const EIdException &e) {
        RecordTransport();
        // Only a transport failure is reworded below; with any other outcome the exception goes on
        // unchanged.
        if (FLastOutcome != TRestOutcome::TransportFailure)
            throw;
        // The transport's words ("Socket Error # 10061 ...") go to the log; the user reads what
        // happened and what to do.
        qCWarning(lcServerAccess).noquote() << "POST" << AURL << "failed:" << e.Message();
        RaiseServerFailure(FLastOutcome);
    } catch (...) {
        RecordTransport();
        throw;
    }
    RecordTransport();
    return reply;
}

QString TCustomObjectFromJSON::Update(const QString &AURL, const QString &AParams, int aReadTimeout)
{
    // Connecting gets twice the read time: 30000 gives 60000 to connect and 30000 to read. Zero or
    // less keeps the defaults. The object must live until SendPost returns, as its destructor
    // resets both.
    const TTimeoutOverride timeouts(*id, 2 * aReadTimeout, aReadTimeout, aReadTimeout > 0);
    return SendPost(AURL, AParams);
}

QByteArray TCustomObjectFromJSON::UpdateBytes(const QString &AURL, const QByteArray &ABody)
{
    // Takes the body as ready UTF-8 bytes and sets no time-outs of its own.
    return SendPostUtf8(AURL, ABody);
}

// Reports failure by its result instead of throwing: each exception becomes an error reply in
// AResponse, with the number its type offers. The handlers run from the specific to the general,
// since the first match wins and a general one placed earlier would lose the number.
bool TCustomObjectFromJSON::Update(QString &AResponse, const QString &AURL, const QString &AParams, int aReadTimeout)
{
    const TTimeoutOverride timeouts(*id, aReadTimeout, aReadTimeout, aReadTimeout > 0);
    try {
        AResponse = SendPost(AURL, AParams);
    } catch (const EIdHTTPProtocolException &e) {
        AResponse = ExceptionReply(e.Message(), e.ErrorCode());
        return false;
    } catch (const EIdSocketError &e) {
        AResponse = ExceptionReply(e.Message(), e.LastError());
        return false;
    } catch (const EServerCallFailed &e) {
        // The socket number is asked of the HTTP client here, not of the exception.
        AResponse = ExceptionReply(e.Message(), id->LastSocketError());
        return false;
    } catch (const Exception &e) {
        AResponse = ExceptionReply(e.Message(), 0);
        return false;
    } catch (const std::exception &e) {
        AResponse = ExceptionReply(QString::fromUtf8(e.what()), 0);
        return false;
    }
    if (id->LastOutcome() == THttpOutcome::ReadTimeout) {
        // The HTTP client swallows a read time-out; an empty text here would pass for success.
        AResponse = ExceptionReply(EIdReadTimeout().Message(), WSAETIMEDOUT);
        return false;
    }
    return true;
}

// For callers that need only success or failure. The exception is dropped, but the outcome
// recorded by SendPostUtf8 remains.
std::optional<QString> TCustomObjectFromJSON::PostCatching(const QString &AURL, const QString &ABody)
{
    try {
        return SendPost(AURL, ABody);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> TCustomObjectFromJSON::PostBytesCatching(const QString &AURL, const QString &ABody)
{
    try {
        return SendPostBytes(AURL, ABody);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Like PostBytesCatching, but for a body already in UTF-8, which saves the conversion.
std::optional<QByteArray> TCustomObjectFromJSON::PostUtf8Catching(const QString &AURL, const QByteArray &ABody)
{
    try {
        return SendPostUtf8(AURL, ABody);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

TResultTextSpan TCustomObjectFromJSON::ReadEnvelopeText(const QByteArray &aReply)
{
    // The default result stands for a call that had already failed, whose outcome is left as it
    // was.
    if (FLastOutcome != TRestOutcome::Ok)
        return {};
    const TResultTextSpan found = FindResultText(aReply);
    if (found.Kind == TResultTextSpan::TKind::NotAnEnvelope)
        SetOutcomeKind(aReply.isEmpty() ? TRestOutcome::Empty : TRestOutcome::NotAnEnvelope);
    return found;
}

namespace {

// The body of a stored-procedure or stored-function call: the parameter text's lines joined by
// ", " as the server's parameter parser expects them.
QString ProcedureCallBody(const QString &aSchema, const QString &aName, const QString &aParams)
{
    // Only a line break directly before "@" is replaced: "@a=1\r\n@b=2" becomes "@a=1, @b=2",
    // while breaks inside a value survive.
    const QJsonObject body{
        {QStringLiteral("schema"), aSchema},
        {QStringLiteral("proc"), aName},
        {QStringLiteral("params"), QString(aParams).replace(QLatin1String("\r\n@"), QLatin1String(", @"))}};
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

qint64 TCustomObjectFromJSON::StoredProc(const QString &SchemaName, const QString &StroredProcName,
                                         const QString &Params)
{
    const QString reply = Update(QStringLiteral("StoredProc"), ProcedureCallBody(SchemaName, StroredProcName, Params));
    const std::optional<QJsonValue> element = ReadEnvelope(reply);
    // A missing envelope and a result that is no whole number both give 0, which the procedure may
    // also return itself. Failures of the post are thrown by Update.
    return element ? ElementAsInteger(*element).value_or(0) : 0;
}

QString TCustomObjectFromJSON::StoredFunc(const QString &SchemaName, const QString &StroredProcName,
                                          const QString &Params)
{
    const QString reply = Update(QStringLiteral("StoredFunc"), ProcedureCallBody(SchemaName, StroredProcName, Params));
    const std::optional<QJsonValue> element = ReadEnvelope(reply);
    // An empty text stands both for an empty result and for a missing one; the outcome tells them
    // apart.
    return element ? ElementAsText(*element) : QString();
}

bool TCustomObjectFromJSON::DelObject(const QString &AClass, int AId)
{
    const std::optional<QJsonValue> element = ReadEnvelope(
        GetBytes(QStringLiteral("DelObject/") + EncodePathArgument(AClass) + QLatin1Char('/') + QString::number(AId)));
    // True only when the server answers true, as a boolean or as text; any failure counts as not
    // deleted.
    return element ? ElementAsBoolean(*element).value_or(false) : false;
}

// A quick attempt that changes no state: when it finds no string, the caller falls back to
// ReadEnvelope, which records the outcome.
std::optional<QByteArray> TCustomObjectFromJSON::StringElementUtf8(const QByteArray &aReply) const
{
    if (FLastOutcome != TRestOutcome::Ok)
        return std::nullopt;
    const TResultTextSpan found = FindResultText(aReply);
    if (found.Kind != TResultTextSpan::TKind::String)
        return std::nullopt;
    return JsonStringUtf8(found.Text);
}

QString TCustomObjectFromJSON::ReplyObjectText(const QByteArray &aReply)
{
    // The usual answer, an object as JSON text in a string, read from the reply's bytes: its text
    // once, without a document of the envelope around it (the caller parses the text itself).
    if (const std::optional<QByteArray> text = StringElementUtf8(aReply))
        return QString::fromUtf8(*text);
    // Reached for a failed call, or when the result is not a string. An object sent directly is
    // turned back into compact text.
    const std::optional<QJsonValue> element = ReadEnvelope(aReply);
    return element ? ElementAsText(*element) : QString();
}

QString TCustomObjectFromJSON::GetObject(const QString &AClass, int AId)
{
    return ReplyObjectText(
        GetBytes(QStringLiteral("GetObject/") + EncodePathArgument(AClass) + QLatin1Char('/') + QString::number(AId)));
}

// Undefined means there is no object to use: a failed call, a null or an empty text. Other values
// are returned for the caller to judge.
QJsonValue TCustomObjectFromJSON::GetObjectJson(const QString &AClass, int AId)
{
    const QByteArray reply =
        GetBytes(QStringLiteral("GetObject/") + EncodePathArgument(AClass) + QLatin1Char('/') + QString::number(AId));
    // The usual answer, an object as JSON text in a string, read from the reply's bytes: its text
    // once, without a document of the envelope around it.
    if (const std::optional<QByteArray> text = StringElementUtf8(reply)) {
        if (text->isEmpty())
            return QJsonValue(QJsonValue::Undefined);
        const QJsonDocument document = QJsonDocument::fromJson(*text);
        // Only a text that parses to an object is unpacked; "[1,2]" comes back as that text, not
        // as an array.
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(QString::fromUtf8(*text));
    }
    const std::optional<QJsonValue> element = ReadEnvelope(reply);
    if (!element)
        return QJsonValue(QJsonValue::Undefined);
    switch (element->type()) {
    case QJsonValue::Object:
        return *element;
    case QJsonValue::String: {
        // An object sent as a JSON text in a string.
        const QString text = element->toString();
        if (text.isEmpty())
            return QJsonValue(QJsonValue::Undefined);
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // The same rule as on the quick path above, so both give the same value for the same text.
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(text);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QJsonValue(QJsonValue::Undefined);
    default:
        // Numbers, booleans and arrays sent directly are passed on as they are.
        return *element;
    }
}

QString TCustomObjectFromJSON::GetObjectByStr(const QString &AClass, const QString &AText)
{
    // The search text is encoded as well, since a slash in it would otherwise add a part to the
    // path.
    return ReplyObjectText(GetBytes(QStringLiteral("GetObjectByStr/") + EncodePathArgument(AClass) + QLatin1Char('/') +
                                    EncodePathArgument(AText)));
}
