// Set 307: the printer choices stay in the user's own settings file, never in the set's document.
#include "core/lpc/LPCPrinterNameVQParameters.h"
#include "core/users/UserSettings.h"
#include "tests/shell/params/ParameterSetFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks that printer names and indexes given to the set land in the user's settings file and
// leave its document as it was. The fixture points the common documents folder at a temporary
// directory through an environment variable. One set writes, a second one reads, and then the file
// itself is read.
class PrinterNameVQ : public TParameterSetFixture
{
protected:
    PrinterNameVQ() { qputenv("TESSARIA_COMMON_DOCUMENTS", FDocuments.path().toUtf8()); }
    ~PrinterNameVQ() override { qunsetenv("TESSARIA_COMMON_DOCUMENTS"); }

    QTemporaryDir FDocuments;
};

TEST_F(PrinterNameVQ, PrinterChoicesGoToTheUserSettingsFile)
{
    TLPCPrinterNameVQParameters set;
    PutAndLoad(set, {{"integer", 104, "LayoutIndex", QStringLiteral("0")},
                     {"boolean", 105, "SavePrintOut", QStringLiteral("true")},
                     {"boolean", 106, "WaitOnCard", QStringLiteral("false")}});
    EXPECT_EQ(set.PrinterName(), QString());
    EXPECT_EQ(set.PrinterIndexVQ(), 0);
    const QString before = set.GetXML();
    set.SetPrinterName(QStringLiteral("Biuro A4"));
    set.SetPrinterIndex(1);
    set.SetPrinterNameVQ(QStringLiteral("Drukarka kart"));
    set.SetPrinterIndexVQ(1);
    EXPECT_EQ(set.GetXML(), before);

    // This set is not loaded from the server, so the values it returns come from the settings
    // file.
    TLPCPrinterNameVQParameters other;
    EXPECT_EQ(other.PrinterName(), QStringLiteral("Biuro A4"));
    EXPECT_EQ(other.PrinterIndex(), 1);
    EXPECT_EQ(other.PrinterNameVQ(), QStringLiteral("Drukarka kart"));
    EXPECT_EQ(other.PrinterIndexVQ(), 1);
    QFile ini(UserIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    // The section and key names are checked as well, since settings already saved are found by
    // them.
    EXPECT_TRUE(text.contains(QStringLiteral("[PRINTER]")));
    EXPECT_TRUE(text.contains(QStringLiteral("PrinterNameVQ=Drukarka kart")));
    EXPECT_TRUE(text.contains(QStringLiteral("DefaultPrinterVQ=1")));
}

} // namespace
