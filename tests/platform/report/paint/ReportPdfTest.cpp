// The report tool's PDF: the grouped list prepared over a CSV file, then read back with poppler's
// pdftotext and pdftoppm.
#include "ImageInk.h"
#include "ListReport.h"
#include "ToolRun.h"
#include "../FrxFixtures.h"
#include "tests/support/TestBuildPaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the report program as a separate process on files written to a temporary folder and judges
// it by its exit code, its error output and the files it leaves. Two tests read the resulting PDF
// back through poppler's tools and are skipped where pdftotext is not installed; the others need
// only the program itself. Inputs have to be written before RunTool is called, and the exit code
// is looked at before the output is compared. Between them the tests cover a full list, refused
// input, a damaged picture and an unchanged copy of a layout.
void WriteFile(const QString &aName, const QByteArray &aBytes)
{
    QFile file(aName);
    // A gtest ASSERT can only be used in a function returning void, and it leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope, so the program started next sees
    // all the bytes.
    file.write(aBytes);
}

TEST(ReportPdf, GroupedListWithQrCheckBoxAndPicture)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("lista.fr3"));
    const QString csv = dir.filePath(QStringLiteral("klienci.csv"));
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    WriteFile(layout, ListReport::Template());
    WriteFile(csv, ListReport::CustomersCsv(30));

    const TToolRun report =
        RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram),
                {QStringLiteral("pdf"), layout, pdf, QStringLiteral("--data"), QStringLiteral("Customers=") + csv});
    ASSERT_EQ(report.ExitCode, 0) << report.Err.toStdString();

    const TToolRun text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    const QString content = QString::fromUtf8(text.Out);
    // pdftotext ends every page with a form feed, so their number is the number of pages.
    const int pages = static_cast<int>(content.count(QLatin1Char('\f')));
    ASSERT_GE(pages, 3);
    for (const char *expected : {"Lista klientów", "Miasto: Gdańsk", "Miasto: Kraków", "Miasto: Poznań", "Klient1",
                                 "Klient90", "10,50", "Suma miasta:", "Razem:", "Nazwisko", "Kwota"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
    // pdftotext may close up the blanks of a short right-aligned text.
    QString closed = content;
    closed.remove(QLatin1Char(' '));
    // Each page has to show its number and the total, for three pages 1/3, 2/3 and 3/3, so the
    // total must be known when the first page is written.
    for (int i = 1; i <= pages; ++i)
        EXPECT_TRUE(closed.contains(QStringLiteral("%1/%2").arg(i).arg(pages))) << i;

    // 30 dots an inch keeps the images small and is enough to tell a printed page from a blank
    // one.
    const TToolRun images =
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), pdf,
                                             dir.filePath(QStringLiteral("page"))});
    ASSERT_EQ(images.ExitCode, 0);
    const QStringList pngs = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    // Two independent counts have to agree: the images written and the form feeds in the text.
    ASSERT_EQ(pngs.size(), pages);
    for (const QString &png : pngs) {
        const QImage image(dir.filePath(png));
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(HasInk(image)) << png.toStdString();
    }
}

TEST(ReportPdf, ToolRefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("zly.fr3"));
    // The inner element is never closed, so this is not well-formed XML.
    WriteFile(bad, "<TfrxReport><unclosed></TfrxReport>");
    // Exit code 1 stands for a layout that is damaged or absent, 2 for a command line that makes
    // no sense: no output name, data without an equals sign, or no arguments. The fourth case has
    // both faults and expects 2, so the arguments are checked before the layout is read.
    const struct
    {
        QStringList Args;
        int Exit;
    } cases[] = {
        {{QStringLiteral("pdf"), bad, dir.filePath(QStringLiteral("x.pdf"))}, 1},
        {{QStringLiteral("roundtrip"), dir.filePath(QStringLiteral("brak.fr3")), dir.filePath(QStringLiteral("y"))}, 1},
        {{QStringLiteral("pdf"), bad}, 2},
        {{QStringLiteral("pdf"), bad, dir.filePath(QStringLiteral("x.pdf")), QStringLiteral("--data"),
          QStringLiteral("bez-rownasie")},
         2},
        {{}, 2},
    };
    for (const auto &c : cases) {
        const TToolRun run = RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram), c.Args);
        EXPECT_EQ(run.ExitCode, c.Exit) << c.Args.join(u' ').toStdString();
        EXPECT_FALSE(run.Err.isEmpty());
    }
}

// A layout picture or page background that cannot be decoded is named as the program names it, and
// the rest is written.
TEST(ReportPdf, TheToolNamesAnUndecodablePictureAndWritesTheRest)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("logo.fr3"));
    const QString pdf = dir.filePath(QStringLiteral("logo.pdf"));
    // 20 bytes hold the 8-byte PNG signature and the start of the header chunk, so the data still
    // looks like a PNG but has no pixels to decode.
    const QByteArray broken = FrxFixtures::PngImage(10, 10).left(20);
    WriteFile(layout, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">\n"
                      "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"100\" BackPicture.PropData=\"" +
                          FrxFixtures::PicturePropDataHex("TPNGObject", broken) +
                          "\">\n"
                          "<TfrxPictureView Name=\"fpvLogoOffice\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"50\" "
                          "Picture.PropData=\"" +
                          FrxFixtures::PicturePropDataHex("TPNGObject", broken) +
                          "\"/>\n"
                          "<TfrxMemoView Name=\"mmoName\" Left=\"0\" Top=\"60\" Width=\"200\" Height=\"20\" "
                          "Text=\"Reszta wydruku\"/>\n</TfrxReportPage>\n</TfrxReport>\n");
    const TToolRun report =
        RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram), {QStringLiteral("pdf"), layout, pdf});
    // A picture that cannot be decoded is a warning on the error output and not a failure, so the
    // exit code stays 0.
    EXPECT_EQ(report.ExitCode, 0) << report.Err.toStdString();
    // Both pictures are named in one message, the page background before the object, and the
    // closing sentence appears once for the two.
    EXPECT_TRUE(
        QString::fromUtf8(report.Err)
            .contains(QStringLiteral("Nie można odczytać obrazu szablonu wydruku: Page1 (tło strony), fpvLogoOffice\n"
                                     "Wydruk pomija ten obraz.\n")))
        << report.Err.toStdString();
    const TToolRun text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(text.Out).contains(QStringLiteral("Reszta wydruku")));
}

TEST(ReportPdf, RoundTripToolKeepsTheBytes)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("lista.fr3"));
    const QString out = dir.filePath(QStringLiteral("kopia.fr3"));
    // The text after the closing tag is not XML and ends its lines with CR LF; a copy made only
    // from the parsed objects would lose it.
    WriteFile(in, ListReport::Template() + "[Form4.TfrxObjectInspector]\r\nSplitPos=75\r\n");
    ASSERT_EQ(
        RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram), {QStringLiteral("roundtrip"), in, out}).ExitCode, 0);
    QFile a(in), b(out);
    // Opened without QIODevice::Text, so line ends are not translated and the comparison is byte
    // for byte.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

} // namespace
