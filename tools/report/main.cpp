// report roundtrip IN OUT: reads a template (.fr3) or prepared report (.fp3) and writes it back out
// as loaded.
// report pdf IN OUT.pdf [--data NAME=FILE.csv ...] [--title T] [--subject S] [--author A]: prepares
// a template over the CSV data sets (each under the alias NAME its bands use), or takes prepared
// pages as they are, and renders every page into the PDF with that document information.
// report export FORMAT IN OUT [--data NAME=FILE.csv ...]: the same pages written as csv, html, rtf,
// xml (spreadsheet XML) or xlsx.
// report design IN.fr3 [PICTURE] [PATTERN]: the print layout designer on the layout (its
// background picture and the pattern its reset goes back to, the layout itself when none is given),
// saved back into IN.fr3 (and a changed background into PICTURE).
// A layout picture that cannot be decoded is named on the error output as the program names it,
// and the rest is written. A file that is not one of them prints the error and exits with status 1; wrong arguments
// print the usage and exit with status 2. Without a display the headless platform is used.
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxExport.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"
#include "tools/report/Design.h"

#include <QApplication>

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

// The layout's pictures that cannot be decoded, named as the program names them: the pages are
// written without them.
void WarnUndecodedPictures(TfrxReport &aReport)
{
    const QStringList names = UndecodedPictures(aReport);
    if (!names.isEmpty())
        std::fprintf(
            stderr, "%s\n",
            UndecodedPicturesMessage(names).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData());
}

int Usage()
{
    std::fputs("użycie: report roundtrip WEJŚCIE WYJŚCIE\n"
               "       report pdf WEJŚCIE WYJŚCIE.pdf [--data NAZWA=PLIK.csv ...] [--title T] [--subject S] "
               "[--author A]\n"
               "       report export csv|html|rtf|xml|xlsx WEJŚCIE WYJŚCIE [--data NAZWA=PLIK.csv ...]\n"
               "       report design WEJŚCIE.fr3 [TŁO] [WZÓR]\n",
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

// The options after the file names: data sets and the PDF's document information.
struct TOptions
{
    std::vector<std::unique_ptr<TClientDataSet>> DataSets;
    std::vector<std::pair<QString, TClientDataSet *>> Aliases;
    TfrxPdfInfo Info;
};

bool ReadOptions(const QStringList &aArgs, qsizetype aFirst, TOptions &aOptions)
{
    for (qsizetype i = aFirst; i < aArgs.size(); i += 2) {
        if (i + 1 >= aArgs.size())
            return false;
        const QString &value = aArgs[i + 1];
        if (aArgs[i] == u"--title") {
            aOptions.Info.Title = value;
        } else if (aArgs[i] == u"--subject") {
            aOptions.Info.Subject = value;
        } else if (aArgs[i] == u"--author") {
            aOptions.Info.Author = value;
        } else if (aArgs[i] == u"--data" && value.contains(QLatin1Char('='))) {
            const QString alias = value.section(QLatin1Char('='), 0, 0);
            auto dataSet = std::make_unique<TClientDataSet>(alias);
            LoadCsvDataSet(*dataSet, ReadFile(value.section(QLatin1Char('='), 1)));
            aOptions.Aliases.emplace_back(alias, dataSet.get());
            aOptions.DataSets.push_back(std::move(dataSet));
        } else {
            return false;
        }
    }
    return true;
}

// The pages of a prepared report file as they are, or of a template prepared over the data sets.
std::unique_ptr<TfrxPreparedReport> Pages(const QByteArray &aBytes, const TOptions &aOptions)
{
    if (TfrxPreparedReport::IsPrepared(aBytes)) {
        auto prepared = std::make_unique<TfrxPreparedReport>();
        prepared->LoadFromBytes(aBytes);
        return prepared;
    }
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(aBytes);
    WarnUndecodedPictures(*report);
    TfrxPreparer preparer(*report);
    for (const auto &[alias, dataSet] : aOptions.Aliases)
        preparer.SetDataSet(alias, dataSet);
    return preparer.Prepare();
}

int Pdf(const QStringList &aArgs)
{
    const QByteArray bytes = ReadFile(aArgs[1]);
    TOptions options;
    if (!ReadOptions(aArgs, 3, options))
        return Usage();
    const bool withInfo =
        !options.Info.Title.isEmpty() || !options.Info.Subject.isEmpty() || !options.Info.Author.isEmpty();
    if (TfrxPreparedReport::IsPrepared(bytes)) {
        const std::unique_ptr<TfrxPreparedReport> prepared = Pages(bytes, options);
        ExportFrxPdf(*prepared, aArgs[2]);
    } else {
        // Long reports are drawn page by page while they are prepared.
        const std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
        WarnUndecodedPictures(*report);
        TfrxPreparer preparer(*report);
        for (const auto &[alias, dataSet] : options.Aliases)
            preparer.SetDataSet(alias, dataSet);
        ExportFrxPdf(preparer, aArgs[2]);
    }
    if (withInfo)
        SetFrxPdfInfo(aArgs[2], options.Info);
    return 0;
}

int Export(const QStringList &aArgs)
{
    TfrxExportFormat format;
    if (!FrxExportFormatFromName(aArgs[1], &format))
        return Usage();
    TOptions options;
    if (!ReadOptions(aArgs, 4, options))
        return Usage();
    const std::unique_ptr<TfrxPreparedReport> prepared = Pages(ReadFile(aArgs[2]), options);
    ExportFrxReport(*prepared, format, aArgs[3]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The designer needs widgets; the other commands only paint.
    const bool design = argc >= 3 && qstrcmp(argv[1], "design") == 0;
    std::unique_ptr<QGuiApplication> app =
        design ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    try {
        if (design && args.size() <= 4)
            return DesignLayout(args);
        if (args.size() == 3 && args[0] == u"roundtrip")
            return RoundTrip(args[1], args[2]);
        if (args.size() >= 3 && args[0] == u"pdf")
            return Pdf(args);
        if (args.size() >= 4 && args[0] == u"export")
            return Export(args);
        return Usage();
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
}
