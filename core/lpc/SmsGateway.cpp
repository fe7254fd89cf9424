#include "core/lpc/SmsGateway.h"

#include "platform/strings/StrUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// One JSON value as compact text: QJsonObject would sort the members, and the gateway's
// documented order is kept by writing the object member by member.
QByteArray JsonText(const QJsonValue &aValue)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{aValue}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void AppendMember(QByteArray &aBody, const char *aName, const QJsonValue &aValue)
{
    if (aBody.size() > 1)
        aBody += ',';
    aBody += JsonText(QString::fromLatin1(aName)) + ':' + JsonText(aValue);
}

// A count the gateway sent: an integral number or the decimal text of one, in the integer range.
std::optional<int> CountOf(const QJsonValue &aValue)
{
    if (aValue.isDouble()) {
        const double d = aValue.toDouble();
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    if (aValue.isString()) {
        bool ok = false;
        const int n = aValue.toString().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    return std::nullopt;
}

// A literal loopback address: 127.0.0.0/8 or ::1. A name is not one, whatever it resolves to here.
bool IsLoopbackAddress(const QString &aHost)
{
    if (aHost == QLatin1String("::1"))
        return true;
    const QStringList parts = aHost.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return parts[0] == QLatin1String("127");
}

} // namespace

QByteArray SmsGatewayRequestBody(const QString &aLogin, const QString &aPassword, const QString &aText,
                                 const QStringList &aPhones, const QString &aSender)
{
    QByteArray body("{");
    AppendMember(body, "username", aLogin);
    AppendMember(body, "password", aPassword);
    AppendMember(body, "text", aText);
    AppendMember(body, "phone", QJsonArray::fromStringList(aPhones));
    const QString sender = Trim(aSender);
    if (!sender.isEmpty())
        AppendMember(body, "sender", sender);
    return body + '}';
}

QString SmsGatewayRequestUrl(const QString &aBaseUrl, const QString &aResource)
{
    const QString text = aBaseUrl + aResource;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return text;
    // The login and password travel in the body: in clear only to a gateway on this machine.
    if (scheme == QLatin1String("http") && IsLoopbackAddress(url.host()))
        return text;
    return QString();
}

TSmsGatewayCounts ReadSmsGatewayReply(const QByteArray &aBody)
{
    TSmsGatewayCounts counts;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aBody, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        counts.Readable = false;
        return counts;
    }
    const QJsonObject reply = document.object();
    for (const auto &[name, count] : {std::pair{"queued", &counts.Queued}, std::pair{"unsent", &counts.Unsent}}) {
        const QJsonValue value = reply.value(QLatin1String(name));
        if (value.isUndefined())
            continue;
        const std::optional<int> n = CountOf(value);
        if (!n) {
            counts.Readable = false;
            break;
        }
        *count = *n;
    }
    return counts;
}
