#pragma once

#include "core/rest/ServerOutcome.h"
#include "platform/http/MyIdHTTP.h"
#include "platform/http/ResultEnvelope.h"
#include "platform/object/Object.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// --- the result envelope {"result":[v, ...]}: callers read element 0 only ---

// Element 0, or nullopt when the text is not an object with a non-empty "result" array (the
// client's own codes "-1".."-5" and its {"error":...} replies are not). Read by the one
// envelope reader of the HTTP client (ReadResultEnvelope).
std::optional<QJsonValue> ResultElement(const QString &aReply);
// A JSON integer or the text of one; nullopt for anything else.
std::optional<qint64> ElementAsInteger(const QJsonValue &aValue);
// true/false, or their texts (case ignored); nullopt for anything else.
std::optional<bool> ElementAsBoolean(const QJsonValue &aValue);
// A string's value; an object or array in compact form; a number or literal as its text.
QString ElementAsText(const QJsonValue &aValue);

// A path argument as sent: UTF-8, percent-encoded except for the unreserved characters and
// "@", "=", ",", ";", ":", so every text that travelled unencoded before is sent unchanged and
// a blank is "%20", while "/", "?", "#", "%" and line breaks can no longer change the request.
QString EncodePathArgument(const QString &aText);

// The seams to the configuration and the main window, installed by the program's composition;
// each installer answers what it replaced.
// The default connect and read time-out, read on the first client of the run from the provider
// the program installs (its "default.ini"); 60 s while none is installed or it answers no
// positive number. Setting one reads it again.
std::function<int()> SetRestTimeoutProvider(std::function<int()> aProvider);
// The proxy of the registry settings; an empty server means none.
std::function<TProxyParams()> SetRestProxyProvider(std::function<TProxyParams()> aProvider);
// The session-limit log-out (SessionLimitLogout); runs on the GUI thread only.
std::function<void(bool &ARetry)> SetSessionLimitHandler(std::function<void(bool &ARetry)> aHandler);
// The program's answer to a server that refuses this program version, for
// SetUpgradeRequiredHandler: the text shown and the program ended, both on the GUI thread
// whatever thread met the refusal.
void ShowUpgradeRequiredAndQuit(const QString &aMessage);

// A REST client: builds method URLs, sends JSON text through its own HTTP client and unpacks
// the server's result envelope. Lives for one call or a few, on the thread that created it.
class TCustomObjectFromJSON : public TObject
{
public:
    TCustomObjectFromJSON(const QString &aHttpUrl, const QString &aUserName, const QString &aPassword);
    ~TCustomObjectFromJSON() override;
    TCustomObjectFromJSON(const TCustomObjectFromJSON &) = delete;
    TCustomObjectFromJSON &operator=(const TCustomObjectFromJSON &) = delete;

    TMyIdHTTP *IdHttp() const { return id.get(); }
    bool UseSession() const { return fUseSession; }
    void SetUseSession(bool aValue);
    const QString &HTTPUrl() const { return fHttpUrl; }
    void SetHTTPUrl(const QString &aValue) { fHttpUrl = aValue; }
    const QString &UserName() const { return fUserName; }
    void SetUserName(const QString &aValue);
    const QString &Password() const { return fUserPassword; }
    void SetPassword(const QString &aValue);
    bool ProxyBasicAuthentication() const { return fProxyBasicAuthentication; }
    void SetProxyBasicAuthentication(bool aValue);
    const QString &ProxyUserName() const { return fProxyUserName; }
    void SetProxyUserName(const QString &aValue);
    const QString &ProxyPassword() const { return fProxyPassword; }
    void SetProxyPassword(const QString &aValue);
    const QString &ProxyServer() const { return fProxyServer; }
    void SetProxyServer(const QString &aValue);
    int ProxyPort() const { return fProxyPort; }
    void SetProxyPort(int aValue);

    void CreateIdHTTP();
    void FreeIdHTTP();

    // The calls answer the documents' values (an empty text, -1, 0, False on a failure); how the
    // call really ended is LastOutcome(), which a caller checks before it trusts such a value.
    // aReadTimeout > 0 overrides the default for this call (0: none).
    [[nodiscard]] QString Get(const QString &AURL, int aReadTimeout = 0);
    // Get's answer as the reply's bytes, never made text (a result code as its digits).
    [[nodiscard]] QByteArray GetBytes(const QString &AURL, int aReadTimeout = 0);
    [[nodiscard]] qint64 GetInteger(const QString &AURL, int aReadTimeout = 0);
    // Errors that escape the HTTP client propagate.
    [[nodiscard]] QString Update(const QString &AURL, const QString &AParams, int aReadTimeout = 0);
    // False with {"Exception":{"Message":...,"ErrorCode":...}} in AResponse on any failure.
    [[nodiscard]] bool Update(QString &AResponse, const QString &AURL, const QString &AParams, int aReadTimeout = 0);
    // Update with a body already in UTF-8, answering the reply's bytes (no conversion either way).
    [[nodiscard]] QByteArray UpdateBytes(const QString &AURL, const QByteArray &ABody);
    [[nodiscard]] qint64 StoredProc(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
    [[nodiscard]] QString StoredFunc(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
    [[nodiscard]] bool DelObject(const QString &AClass, int AId);
    [[nodiscard]] QString GetObject(const QString &AClass, int AId);
    // GetObject's answer without writing it out as text: undefined where GetObject answers an empty
    // text, the object where its text is a JSON object, otherwise the value (not an object).
    [[nodiscard]] QJsonValue GetObjectJson(const QString &AClass, int AId);
    [[nodiscard]] QString GetObjectByStr(const QString &AClass, const QString &AText);

    // How the last call ended; ServerFailureText / RaiseServerFailure turn a failure into the
    // user's message.
    const TServerOutcome &LastOutcome() const { return FLastOutcome; }

protected:
    // Records how a reply read as an envelope ended and answers its element 0.
    [[nodiscard]] std::optional<QJsonValue> ReadEnvelope(const QString &aReply);
    // The same for the reply's bytes as they came.
    [[nodiscard]] std::optional<QJsonValue> ReadEnvelope(const QByteArray &aReply);
    // POST of UTF-8 text, errors caught: the reply, or nullopt after a failure.
    [[nodiscard]] std::optional<QString> PostCatching(const QString &AURL, const QString &ABody);
    // The same with the reply's bytes as they came (a large data-set reply is never made text).
    [[nodiscard]] std::optional<QByteArray> PostBytesCatching(const QString &AURL, const QString &ABody);
    // POST of a body already in UTF-8 (a large body written straight as bytes), errors caught: the
    // reply's bytes, or nullopt after a failure.
    [[nodiscard]] std::optional<QByteArray> PostUtf8Catching(const QString &AURL, const QByteArray &ABody);
    // Where element 0 stands when it is a string, found in the reply's bytes without a document of
    // them (FindResultText); records how the reply ended as ReadEnvelope does. NotAnEnvelope after
    // a failed call too.
    [[nodiscard]] TResultTextSpan ReadEnvelopeText(const QByteArray &aReply);
    // Marks the last call as ended the way aKind says, keeping what the transport reported.
    void SetOutcomeKind(TRestOutcome aKind) { FLastOutcome = FLastOutcome.WithKind(aKind); }
    void RecordTransport();

private:
    class TTimeoutOverride;
    // Element 0 of a successful reply when it is a string, as the UTF-8 bytes of its text, read
    // from the reply's bytes without a document of them; nullopt for every other reply, and where
    // only the document reader answers for the text (JsonStringUtf8).
    [[nodiscard]] std::optional<QByteArray> StringElementUtf8(const QByteArray &aReply) const;
    // The text of the object a reply carries (GetObject's and GetObjectByStr's answer); records
    // how the reply ended as ReadEnvelope does.
    [[nodiscard]] QString ReplyObjectText(const QByteArray &aReply);
    void ApplyProxy();
    QString SendPost(const QString &AURL, const QString &AParams);
    QByteArray SendPostBytes(const QString &AURL, const QString &AParams);
    QByteArray SendPostUtf8(const QString &AURL, const QByteArray &ABody);

    QString fUserName;
    QString fUserPassword;
    bool fProxyBasicAuthentication = false;
    QString fProxyPassword;
    QString fProxyServer;
    QString fProxyUserName;
    int fProxyPort = 0;
    bool fUseSession = true;
    std::unique_ptr<TMyIdHTTP> id;
    QString fHttpUrl;
    TServerOutcome FLastOutcome;
};

// The default time-out every REST client starts with (read once per run).
int RestDefaultTimeout();
