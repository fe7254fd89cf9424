// The server's method layer: object JSON in, reply out, against an in-memory store, as a user who
// holds every privilege (so that the saves and deletes themselves run, not only the refusals).
#include "fuzz/FuzzServerHost.h"
#include "server/methods/UserAccounts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

const TFuzzServerHost &Host()
{
    static const TFuzzServerHost host({server::UsersAndGroupsTag, server::SettingsTag, server::ParametersTag,
                                       server::ResidentsTag, server::OfficeDataTag, server::CompaniesTag},
                                      [](server::Server &aServer) { server::registerUserAccounts(aServer); });
    return host;
}

const char *const Classes[] = {
    "Person.TPerson", "Companies.TCompany", "Companies.TCustomCompany",          "BasicParam.TBasicParam",
    "Users.TUser",    "Users.TUserGroup",   "LPCParameterClasses.TLPCParameter",
};

server::Outcome Call(const QByteArray &aVerb, const QByteArray &aMethod, const QByteArray &aBody)
{
    return Host().Call(aVerb, aMethod, aBody);
}

} // namespace

// The first byte picks the class; the rest is the object JSON that is saved, read back and
// removed again (for a person also as the save envelope of a person with its lists).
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
    const QByteArray className = Classes[aData[0] % std::size(Classes)];
    const QByteArray body(reinterpret_cast<const char *>(aData + 1), static_cast<qsizetype>(aSize - 1));
    const server::Outcome saved = Call("POST", "SetObject/" + className, body);
    const qint64 id = TFuzzServerHost::Result(saved).toInteger();
    const QByteArray path = className + '/' + QByteArray::number(id);
    (void)Call("GET", "GetObject/" + path, {});
    (void)Call("GET", "DelObject/" + path, {});
    // A person's body is also a person's save envelope, with its lists.
    if (className == "Person.TPerson") {
        const server::Outcome envelope = Call("POST", "SetPerson", body);
        const qint64 saved = TFuzzServerHost::SavedId(envelope);
        (void)Call("GET", "GetObject/Person.TPerson/" + QByteArray::number(saved), {});
        (void)Call("GET", "DelObject/Person.TPerson/" + QByteArray::number(saved), {});
    }
    Host().Server().journal().clear();
    return 0;
}
