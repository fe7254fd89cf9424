// report roundtrip IN OUT: reads a template (.fr3) or prepared report (.fp3) and writes it back out
// as loaded.
// report pdf IN OUT.pdf [--data NAME=FILE.csv ...]: prepares a template over the CSV data sets
// (each under the alias NAME its bands use), or takes prepared pages as they are, and renders every
// page into the PDF.
// A file that is not one of them prints the error and exits with status 1; wrong arguments print
// the usage and exit with status 2. Without a display the headless platform is used.
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"

#include <QGuiApplication>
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
    std::fputs("użycie: report roundtrip WEJŚCIE WYJŚCIE\n"
               "       report pdf WEJŚCIE WYJŚCIE.pdf [--data NAZWA=PLIK.csv ...]\n",
               stderr);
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

int Pdf(const QStringList &aArgs)
{
    const QByteArray bytes = ReadFile(aArgs[1]);
    std::vector<std::unique_ptr<TClientDataSet>> dataSets;
    std::vector<std::pair<QString, TClientDataSet *>> aliases;
    for (qsizetype i = 3; i < aArgs.size(); i += 2) {
        if (aArgs[i] != u"--data" || i + 1 >= aArgs.size() || !aArgs[i + 1].contains(QLatin1Char('=')))
            return Usage();
        const QString alias = aArgs[i + 1].section(QLatin1Char('='), 0, 0);
        const QString file = aArgs[i + 1].section(QLatin1Char('='), 1);
        auto dataSet = std::make_unique<TClientDataSet>(alias);
        LoadCsvDataSet(*dataSet, ReadFile(file));
        aliases.emplace_back(alias, dataSet.get());
        dataSets.push_back(std::move(dataSet));
    }
    if (TfrxPreparedReport::IsPrepared(bytes)) {
        TfrxPreparedReport prepared;
        prepared.LoadFromBytes(bytes);
        ExportFrxPdf(prepared, aArgs[2]);
        return 0;
    }
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    TfrxPreparer preparer(*report);
    for (const auto &[alias, dataSet] : aliases)
        preparer.SetDataSet(alias, dataSet);
    ExportFrxPdf(preparer, aArgs[2]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == u"roundtrip")
            return RoundTrip(args[1], args[2]);
        if (args.size() >= 3 && args[0] == u"pdf")
            return Pdf(args);
        return Usage();
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
}
