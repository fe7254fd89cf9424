// "Wydruk" of a card face on paper through a CUPS queue of the test's own cupsd: the job reaches
// the queue's device (a file) with one page of the card's size and the resident's photograph on it.
#include "tests/reports/widgets/PrintVQStepFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The card queue's driver: the card's own paper beside A4, the job's PDF passed through as the
// program made it.
constexpr char CardQueuePpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KARTY.PPD"
*Manufacturer: "Tessaria"
*Product: "(Karty)"
*ModelName: "Karty"
*ShortNickName: "Karty"
*NickName: "Karty PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: CR80
*PageSize CR80/Karta: "<</PageSize[243 153]>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultPageRegion: CR80
*PageRegion CR80/Karta: "<</PageSize[243 153]>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*DefaultImageableArea: CR80
*ImageableArea CR80/Karta: "0 0 243 153"
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: CR80
*PaperDimension CR80/Karta: "243 153"
*PaperDimension A4/A4: "595 842"
)ppd";

QString Executable(const QString &aName)
{
    return QStandardPaths::findExecutable(aName, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                  QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

bool WriteText(const QString &aFileName, const QByteArray &aText)
{
    QFile file(aFileName);
    return file.open(QIODevice::WriteOnly) && file.write(aText) == aText.size();
}

// A cupsd of the test's own: its configuration, spool, logs and socket in a folder of its own, a
// queue "Karty" whose device is a file in that folder. Stopped with the object.
class TOwnCups
{
public:
    TOwnCups()
    {
        const QString cupsd = Executable(QStringLiteral("cupsd"));
        const QString lpadmin = Executable(QStringLiteral("lpadmin"));
        if (cupsd.isEmpty() || lpadmin.isEmpty()) {
            Problem = QStringLiteral("cupsd or lpadmin is not installed (tools/install-deps installs them)");
            return;
        }
        // The filters run as the spool's user when cupsd runs as root: the folder is open to them.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        for (const char *folder : {"spool", "tmp", "cache", "state", "log", "ppd", "out"})
            QDir(FDir.path()).mkpath(QLatin1String(folder));
        Socket = FDir.filePath(QStringLiteral("cups.sock"));
        Output = FDir.filePath(QStringLiteral("out/karta.pdf"));
        const QByteArray root = FDir.path().toUtf8();
        WriteText(FDir.filePath(QStringLiteral("cupsd.conf")),
                  "Listen " + Socket.toUtf8() +
                      "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
        WriteText(FDir.filePath(QStringLiteral("cups-files.conf")),
                  "FileDevice Yes\nServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                      "/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nErrorLog " + root +
                      "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                      "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n");
        WriteText(FDir.filePath(QStringLiteral("karty.ppd")), CardQueuePpd);
        FDaemon.setProcessChannelMode(QProcess::MergedChannels);
        FDaemon.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), FDir.filePath(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), FDir.filePath(QStringLiteral("cups-files.conf"))});
        if (!FDaemon.waitForStarted(10000)) {
            Problem = QStringLiteral("cupsd did not start: ") + FDaemon.errorString();
            return;
        }
        if (!QTest::qWaitFor([this] { return Client(QStringLiteral("lpstat"), {QStringLiteral("-r")}) == 0; }, 20000)) {
            Problem = QStringLiteral("cupsd did not answer on its socket: ") + Log();
            return;
        }
        if (Client(lpadmin, {QStringLiteral("-p"), QStringLiteral("Karty"), QStringLiteral("-v"),
                             QStringLiteral("file://") + Output, QStringLiteral("-P"),
                             FDir.filePath(QStringLiteral("karty.ppd")), QStringLiteral("-E")}) != 0 ||
            Client(lpadmin, {QStringLiteral("-d"), QStringLiteral("Karty")}) != 0)
            Problem = QStringLiteral("the queue could not be made: ") + Log();
    }
    ~TOwnCups()
    {
        if (FDaemon.state() != QProcess::NotRunning) {
            FDaemon.terminate();
            if (!FDaemon.waitForFinished(10000))
                FDaemon.kill();
        }
    }

    // Runs a CUPS client program against this cupsd; its exit code, -1 when it did not end.
    int Client(const QString &aProgram, const QStringList &aArgs)
    {
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), Socket);
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(aProgram, aArgs);
        if (!client.waitForFinished(20000))
            return -1;
        LastOutput = QString::fromUtf8(client.readAll());
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    // The queue has done every job it was given.
    bool Idle()
    {
        return Client(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("Karty")}) == 0 &&
               LastOutput.trimmed().isEmpty();
    }

    QString Log() const
    {
        QFile log(FDir.filePath(QStringLiteral("log/error_log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(2000)) : LastOutput;
    }

    QString Problem;
    QString Socket;
    QString Output;
    QString LastOutput;

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
};

// The system's printers as the program sees them: the queues CUPS reports.
class TCupsPrinters final : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    QStringList InstalledPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    void SelectPrinter(const QString &) override {}
};

class CardPrintCups : public PrintVQStep
{
};

TEST_F(CardPrintCups, AWydrukGoesThroughTheQueueWithTheCardAndItsPhotograph)
{
    for (const char *tool : {"pdfinfo", "pdfimages"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " (poppler-utils) is missing";
    TOwnCups cups;
    if (!cups.Problem.isEmpty())
        GTEST_SKIP() << "no CUPS server of the test's own: " << cups.Problem.toStdString();
    // Before the program asks CUPS anything: its printers are this server's queues.
    qputenv("CUPS_SERVER", cups.Socket.toUtf8());
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Karty")))
        << QPrinterInfo::availablePrinterNames().join(u',').toStdString();

    const TSeamGuard<std::shared_ptr<IUserPrinters>> printers(&SetUserPrinters, std::make_shared<TCupsPrinters>());
    QString chosen;
    // The clerk confirms the printer dialog as it opens: the printer stays the one the program chose.
    const TSeamGuard<TCardPrinterDialog> dialog(&SetCardPrinterDialog, [&chosen](QPrinter &aPrinter, QWidget *) {
        chosen = aPrinter.printerName();
        return aPrinter.outputFormat() == QPrinter::NativeFormat;
    });
    PutSetItem(302, 105, QStringLiteral("true"));
    PutSetItem(306, 104, QStringLiteral("0"));
    GivePhotograph(Encoded(QSize(90, 120), QColor(30, 110, 190), "JPG"), QStringLiteral("jpg"));
    const auto step = Open();
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chosen, QStringLiteral("Karty"));
    EXPECT_EQ(Issued, 1);
    EXPECT_GT(StoredPrintDate(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&cups] { return QFileInfo(cups.Output).size() > 0 && cups.Idle(); }, 30000))
        << cups.Log().toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {cups.Output});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // The card's own paper, 85.6 x 54 mm (the queue lists it wider than high), not the printer's A4.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    EXPECT_NEAR(std::max(width, height), 85.6 / 25.4 * 72, 2) << text.toStdString();
    EXPECT_NEAR(std::min(width, height), 54.0 / 25.4 * 72, 2) << text.toStdString();
    EXPECT_TRUE(PdfImageSizes(cups.Output).contains(QStringLiteral("90 x 120")))
        << PdfImageSizes(cups.Output).join(u',').toStdString();
}

} // namespace
