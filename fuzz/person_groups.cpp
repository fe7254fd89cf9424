// The server's resident group methods: a body of the client's shape around the input (an item's
// object JSON under the method's member, or the input as one parameter text) is saved, counted,
// paged and removed again, as a user who holds the groups' privileges.
#include "fuzz/FuzzServerHost.h"
#include "server/methods/PersonGroups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

const TFuzzServerHost &Host()
{
    static const TFuzzServerHost host({server::ResidentsTag, server::PersonGroupTypesTag, server::PersonGroupsTag});
    return host;
}

server::Outcome Post(const QByteArray &aMethod, const QByteArray &aBody)
{
    return Host().Call("POST", aMethod, aBody);
}

QByteArray Wrapped(const char *aMember, const QByteArray &aInput)
{
    const QJsonDocument item = QJsonDocument::fromJson(aInput);
    QJsonObject body;
    if (item.isObject())
        body.insert(QLatin1String(aMember), item.object());
    else
        body.insert(QLatin1String(aMember), QString::fromUtf8(aInput));
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray Params(const QByteArray &aInput)
{
    QJsonArray texts;
    for (const QByteArray &line : aInput.split('\n'))
        texts.append(QString::fromUtf8(line));
    return QJsonDocument(QJsonObject{{QStringLiteral("params"), texts}}).toJson(QJsonDocument::Compact);
}

} // namespace

// The first byte picks the type (even) or the group (odd) methods; the rest is the item's object
// JSON, then also the parameter texts (one per line) of the list, count and delete-check methods.
// The demo server is seeded before the first input, so that its time counts against no input's
// time limit.
extern "C" int LLVMFuzzerInitialize(int * /*aArgc*/, char *** /*aArgv*/)
{
    (void)Host();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    if (aSize < 1)
        return 0;
    const bool group = (aData[0] & 1) != 0;
    const QByteArray input(reinterpret_cast<const char *>(aData + 1), static_cast<qsizetype>(aSize - 1));
    const char *member = group ? "PersonGroup" : "PersonGroupType";
    const QByteArray name(member);
    const server::Outcome saved = Post("Set" + name, Wrapped(member, input));
    const qint64 id = TFuzzServerHost::SavedId(saved);
    (void)Post("CanDelete" + name, Params("@id=" + QByteArray::number(id)));
    (void)Post("CanDelete" + name, Params(input));
    (void)Post(name + "Count", Params(input));
    (void)Post("Get" + name + "Pagination", Params(input));
    (void)Post("GeAllInGroup", Params(input));
    (void)Post("Del" + name, Wrapped(member, QJsonDocument(QJsonObject{{QStringLiteral("FId"), id}}).toJson()));
    Host().Server().journal().clear();
    return 0;
}
