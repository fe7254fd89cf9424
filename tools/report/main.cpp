// report roundtrip IN OUT: reads a template (.fr3) or prepared report (.fp3) and writes it back out
// as loaded. A file that is not one of them prints the error and exits with status 1; wrong
// arguments print the usage and exit with status 2.
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

QByteArray ReadFile(const QString &aName)
{
    QFile file(aName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(aName, file.errorString()));
    return file.readAll();
}

void WriteFile(const QString &aName, const QByteArray &aBytes)
{
    QFile file(aName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aBytes) != aBytes.size() || !file.flush())
        throw Exception(QStringLiteral("Nie można zapisać pliku %1: %2").arg(aName, file.errorString()));
}

int Usage()
{
    std::fputs("użycie: report roundtrip WEJŚCIE WYJŚCIE\n", stderr);
    return 2;
}

int RoundTrip(const QString &aIn, const QString &aOut)
{
    const QByteArray bytes = ReadFile(aIn);
    if (TfrxPreparedReport::IsPrepared(bytes)) {
        TfrxPreparedReport prepared;
        prepared.LoadFromBytes(bytes);
        WriteFile(aOut, prepared.SaveToBytes());
    } else {
        WriteFile(aOut, WriteFrxXml(*ReadFrxReport(bytes)));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == u"roundtrip")
            return RoundTrip(args[1], args[2]);
        return Usage();
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
}
