/*
 * Turns the command line into a TServiceOptions, or into a message for the caller. The options are
 * declared first, then parsed, then the four numeric ones are range-checked by Number before any
 * field is filled, so a caller gets either a complete set of options or nullopt. A request for
 * help takes the same way out as an error.
 */
#include "update/service/ServiceOptions.h"

#include "update/service/UpdateServiceProtocol.h"

#include <QCommandLineParser>

namespace {

// The option's value as a whole number from aMin to aMax, both included. Text that is not entirely
// a number gives nullopt, as "30s" does, and so does a value out of range, such as 70000 for a
// port limited to 65535.
std::optional<qint64> Number(const QCommandLineParser &aParser, const QCommandLineOption &aOption, qint64 aMin,
                             qint64 aMax)
{
    bool ok = false;
    const qint64 value = aParser.value(aOption).toLongLong(&ok);
    if (!ok || value < aMin || value > aMax)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<TServiceOptions> ParseServiceOptions(const QStringList &aArguments, const QString &aProgramDir,
                                                   QString &aError)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serwis aktualizacji systemu Velto"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                                  QStringLiteral("port"), QString::number(UpdateServiceDefaultPort));
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("A program clients may update (repeatable)."),
                                     QStringLiteral("path"));
    // The default text here goes through Number like a typed value and then overwrites
    // ReadTimeout, so changing the default in TServiceOptions alone has no effect on a parsed
    // command line. The same holds for max-connections and kill-grace.
    const QCommandLineOption readTimeout(QStringLiteral("read-timeout"),
                                         QStringLiteral("Milliseconds a connection may stay silent."),
                                         QStringLiteral("ms"), QStringLiteral("30000"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Connections served at once per user."),
                                            QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption killGrace(QStringLiteral("kill-grace"),
                                       QStringLiteral("Milliseconds a stopped program may take to end."),
                                       QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption publicKey(QStringLiteral("public-key"),
                                       QStringLiteral("The maker's public key updates must be signed with."),
                                       QStringLiteral("file"), TServiceOptions().PublicKeyFile);
    const QCommandLineOption allowDowngrade(QStringLiteral("allow-downgrade"),
                                            QStringLiteral("Install updates older than the installed version."));
    parser.addOptions({port, program, readTimeout, maxConnections, killGrace, publicKey, allowDowngrade});
    parser.addHelpOption();
    // parse() only reports a problem, where process() would print it and end the program itself;
    // the caller decides what to do with the text.
    if (!parser.parse(aArguments)) {
        aError = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        aError = parser.helpText();
        return std::nullopt;
    }
    TServiceOptions options;
    const std::optional<qint64> portValue = Number(parser, port, 0, 65535);
    // The upper limit is 3600 * 1000 = 3600000 ms, one hour; zero is refused. For the kill grace
    // zero is allowed and the limit is ten minutes.
    const std::optional<qint64> timeoutValue = Number(parser, readTimeout, 1, 3600 * 1000);
    const std::optional<qint64> connectionsValue = Number(parser, maxConnections, 1, 1024);
    const std::optional<qint64> graceValue = Number(parser, killGrace, 0, 600 * 1000);
    if (!portValue || !timeoutValue || !connectionsValue || !graceValue) {
        aError = QStringLiteral("invalid numeric option");
        return std::nullopt;
    }
    // The casts lose nothing, since the ranges above fit the narrower types.
    options.Port = static_cast<quint16>(*portValue);
    options.ReadTimeout = std::chrono::milliseconds(*timeoutValue);
    options.MaxConnections = static_cast<int>(*connectionsValue);
    options.Timings.KillGrace = std::chrono::milliseconds(*graceValue);
    options.PublicKeyFile = parser.value(publicKey);
    options.AllowDowngrade = parser.isSet(allowDowngrade);
    options.Programs = parser.values(program);
    // Programs given on the command line replace the default instead of adding to it.
    if (options.Programs.isEmpty())
        options.Programs.append(aProgramDir + QStringLiteral("/Tessaria"));
    return options;
}
