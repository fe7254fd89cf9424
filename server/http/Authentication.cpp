#include "server/http/Authentication.h"

#include "platform/strings/CodePages.h"
#include "server/store/Database.h"

namespace server {

QByteArray headerOf(const IncomingRequest &request, const QByteArray &name)
{
    for (const auto &header : request.headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

std::optional<Credentials> basicCredentials(const QByteArray &authorization)
{
    if (!authorization.startsWith("Basic "))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString text = DecodeIso8859_2(*decoded);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return Credentials{text.left(colon), text.mid(colon + 1)};
}

QString sessionIdOf(const QByteArray &pragma)
{
    if (!pragma.startsWith("dssession="))
        return {};
    const qsizetype comma = pragma.indexOf(',');
    return QString::fromLatin1(pragma.mid(10, comma < 0 ? -1 : comma - 10));
}

Authenticator::Authenticator(Database &db) : FDb(db)
{
}

std::optional<Authenticator::User> Authenticator::logOn(const Credentials &credentials, const QByteArray &)
{
    const SqlResult rows =
        FDb.query(QStringLiteral("SELECT id, login FROM users WHERE login = ?1 AND password = ?2 AND enabled <> 0"),
                  {credentials.login, credentials.password});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    return User{toInt64(rows.Rows.first().value(0)), toText(rows.Rows.first().value(1))};
}

}  // namespace server
