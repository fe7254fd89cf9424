// Layouts written by the engine on Windows machines: numbers with the machine's decimal separator
// and texts in the machine's code page under the file's UTF-8 declaration. Each is read as that
// machine read it, comes back byte for byte, and prints through the report tool into a PDF with the
// same texts at the same places as the same layout written in UTF-8 with points.
#include "ToolRun.h"
#include "tests/support/TestBuildPaths.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TMachine
{
    const char *Label;
    const char *CodePage; // how the machine wrote its texts; empty: UTF-8
    QByteArray Separator; // its decimal separator as written
    const char *Charset;  // the fonts' character set, or none
    const char *Text;     // a line in the machine's language
};

// The layout as that machine wrote it: a title, two memos placed with fractions, a band of
// fractional height; texts in the code page when there is one.
QByteArray Layout(const TMachine &aMachine)
{
    auto num = [&aMachine](QByteArray aValue) { return aValue.replace(".", aMachine.Separator); };
    auto text = [&aMachine](const char *aText) {
        if (!*aMachine.CodePage)
            return QByteArray(aText);
        QStringEncoder encoder(aMachine.CodePage);
        return QByteArray(encoder.encode(QString::fromUtf8(aText)));
    };
    const QByteArray font = *aMachine.Charset ? QByteArray(" Font.Charset=\"") + aMachine.Charset + "\"" : QByteArray();
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
           "<TfrxReport Version=\"5.6.8\" ReportOptions.CreateDate=\"" +
           num("45462.4646953819") + "\" ReportOptions.Name=\"" + text(aMachine.Text) +
           "\">\r\n"
           "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"" +
           num("85.6") + "\" PaperHeight=\"" + num("53.98") + "\" Orientation=\"poLandscape\" LeftMargin=\"" +
           num("2.5") + "\" TopMargin=\"" + num("2.5") +
           "\" RightMargin=\"0\" BottomMargin=\"0\">\r\n"
           "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"" +
           num("180.47244") + "\" Top=\"" + num("18.89765") + "\" Width=\"" + num("314.17342") +
           "\">\r\n"
           "      <TfrxMemoView Name=\"mmoTitle\" Left=\"" +
           num("30.99397") + "\" Top=\"" + num("7.55906") + "\" Width=\"" + num("260.5") + "\" Height=\"" +
           num("18.89765") + "\" Font.Height=\"-13\" Font.Name=\"Arial\"" + font + " Text=\"" + text(aMachine.Text) +
           "\"/>\r\n"
           "      <TfrxMemoView Name=\"mmoPlace\" Left=\"" +
           num("120.25") + "\" Top=\"" + num("101.5") + "\" Width=\"" + num("180.75") + "\" Height=\"" +
           num("18.89765") + "\" Font.Height=\"-13\" Font.Name=\"Arial\"" + font + " Text=\"" + text("Nr 12 – 34") +
           "\"/>\r\n"
           "    </TfrxReportTitle>\r\n"
           "  </TfrxReportPage>\r\n"
           "</TfrxReport>\r\n";
}

const TMachine Machines[] = {
    {"Polish, charset named", "windows-1250", ",", "238", "Zażółć gęślą jaźń"},
    {"Polish, default charset", "windows-1250", ",", "1", "Książka śląska"},
    // Each of these words is valid UTF-8 in Windows-1250 bytes ("Ę" "Ż" as CA AF, "Ó" "Ż" as D3 AF):
    // the dash of the second text, which is not, says how the machine wrote them all.
    {"Polish upper case, valid UTF-8 by chance", "windows-1250", ",", "238", "MĘŻCZYZNA KSIĘŻYC WRÓŻKA"},
    {"Russian", "windows-1251", ",", "204", "Съешь же ещё этих булок"},
    {"Western, slash separator", "windows-1252", "/", "0", "Größe Café"},
    {"UTF-8, Arabic separator", "", "\xD9\xAB", "", "Zażółć gęślą jaźń"},
};

// The same layout as a machine with points and UTF-8 writes it.
QByteArray Twin(const TMachine &aMachine)
{
    TMachine twin = aMachine;
    twin.CodePage = "";
    twin.Separator = ".";
    return Layout(twin);
}

TEST(WindowsLayouts, ReadAsTheirMachineReadThemAndWrittenBackAsRead)
{
    for (const TMachine &machine : Machines) {
        SCOPED_TRACE(machine.Label);
        const QByteArray bytes = Layout(machine);
        std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
        EXPECT_EQ(WriteFrxXml(*report), bytes);

        auto *title = dynamic_cast<TfrxMemoView *>(report->FindObject(u"mmoTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->Text(), QString::fromUtf8(machine.Text));
        EXPECT_EQ(report->FindObject(u"mmoPlace")->Prop(u"Text"), QString::fromUtf8("Nr 12 – 34"))
            << "the dash is in every one of these code pages";
        EXPECT_DOUBLE_EQ(title->Left(), 30.99397);
        EXPECT_DOUBLE_EQ(report->DesignPages()[0]->PaperHeight(), 53.98);

        // What is changed goes back as the rest was written: the machine's separator and code page.
        title->SetLeft(12.5);
        EXPECT_EQ(*title->RawProp(u"Left"), "12" + machine.Separator + "5");
        title->SetText(QString::fromUtf8(machine.Text).left(4));
        const QByteArray written = WriteFrxXml(*report);
        const std::unique_ptr<TfrxReport> again = ReadFrxReport(written);
        EXPECT_EQ(again->FindObject(u"mmoTitle")->Prop(u"Text"), QString::fromUtf8(machine.Text).left(4));
        EXPECT_DOUBLE_EQ(dynamic_cast<TfrxView *>(again->FindObject(u"mmoTitle"))->Left(), 12.5);
        if (*machine.CodePage) {
            QStringEncoder encoder(machine.CodePage);
            const QByteArray encoded = encoder.encode(QString::fromUtf8(machine.Text).left(4));
            EXPECT_TRUE(written.contains("Text=\"" + encoded + "\"")) << written.toStdString();
        }
    }
}

// The 4.x engines wrote memo texts in UTF-8 and the other strings in the machine's code page: such a
// string is read in the code page even where its bytes happen to be valid UTF-8.
TEST(WindowsLayouts, OlderEnginesStringsBesideTheirUtf8Texts)
{
    QStringEncoder cp1250("windows-1250");
    const QByteArray author = cp1250.encode(QString::fromUtf8("KSIĘŻYC"));
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<TfrxReport Version=\"4.15\" ReportOptions.Author=\"" +
                             author +
                             "\">\r\n"
                             "  <TfrxReportPage Name=\"Page1\">\r\n"
                             "    <TfrxMemoView Name=\"mmoTitle\" Font.Charset=\"238\" Text=\"" +
                             QString::fromUtf8("Zażółć gęślą jaźń").toUtf8() +
                             "\"/>\r\n"
                             "  </TfrxReportPage>\r\n"
                             "</TfrxReport>\r\n";
    std::unique_ptr<TfrxReport> report = ReadFrxReport(bytes);
    EXPECT_EQ(report->Prop(u"ReportOptions.Author"), QString::fromUtf8("KSIĘŻYC"));
    EXPECT_EQ(report->FindObject(u"mmoTitle")->Prop(u"Text"), QString::fromUtf8("Zażółć gęślą jaźń"));
    EXPECT_EQ(WriteFrxXml(*report), bytes);
}

TEST(WindowsLayouts, SeparatorsOfNumbers)
{
    const struct
    {
        const char *Text;
        double Value;
        bool Fraction;
    } cases[] = {
        {"30,99397", 30.99397, true},
        {"30.99397", 30.99397, true},
        {"-2,685E-5", -2.685E-5, true},
        {"7/5", 7.5, true},
        {"7'5", 7.5, true},
        {"12", 12, false},
        {"1E5", 1E5, false},
        {"-3", -3, false},
        {" 170 ", 170, false},
        {"0042", 42, false},
        {"-0", 0, false},
        {"123456789012345", 123456789012345.0, false},
        {"12345678901234567", 12345678901234567.0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        double value = 0;
        ASSERT_TRUE(ParseFrxFloat(QString::fromLatin1(c.Text), &value));
        EXPECT_DOUBLE_EQ(value, c.Value);
        QChar separator;
        EXPECT_EQ(FrxDecimalSeparatorOf(QString::fromLatin1(c.Text), &separator), c.Fraction);
    }
    for (const char *bad : {"", "1,2,3", "1 2", "1-2", "abc", "1,", ",5", "1,,5", "1,5x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FrxDecimalSeparatorOf(QString::fromLatin1(bad), nullptr));
    }
    // Written back as the engine writes them: whole numbers plain, fractions with the separator
    // given, large and small ones in exponent form.
    const struct
    {
        double Value;
        const char *Text;
    } written[] = {
        {12, "12"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {-1e15, "-1E15"},
        {30.99397, "30,99397"},
        {-2.685E-5, "-2,685E-5"},
        {20.5, "20,5"},
    };
    for (const auto &w : written) {
        SCOPED_TRACE(w.Text);
        EXPECT_EQ(FormatFrxFloat(w.Value, QLatin1Char(',')), QString::fromLatin1(w.Text));
    }
    for (const char *bad : {"", "-", "--1", "1-", "1 2", "abc"}) {
        SCOPED_TRACE(bad);
        double value = 7;
        EXPECT_FALSE(ParseFrxFloat(QString::fromLatin1(bad), &value));
        EXPECT_EQ(value, 7);
    }
}

struct TWord
{
    QString Text;
    double X;
    double Y;
};

// The words of a PDF with their places, through the report tool and pdftotext.
std::vector<TWord> PrintedWords(const QTemporaryDir &aDir, const QString &aName, const QByteArray &aLayout)
{
    const QString layout = aDir.filePath(aName + QStringLiteral(".fr3"));
    const QString pdf = aDir.filePath(aName + QStringLiteral(".pdf"));
    QFile file(layout);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aLayout);
    file.close();
    const TToolRun report =
        RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram), {QStringLiteral("pdf"), layout, pdf});
    EXPECT_EQ(report.ExitCode, 0) << report.Err.toStdString();
    const TToolRun text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_EQ(text.ExitCode, 0);
    std::vector<TWord> words;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromUtf8(text.Out)))
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

TEST(WindowsLayouts, PrintTheirTextsWhereTheirTwinsPrintThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir dir;
    int n = 0;
    for (const TMachine &machine : Machines) {
        SCOPED_TRACE(machine.Label);
        const std::vector<TWord> words = PrintedWords(dir, QStringLiteral("m%1").arg(n), Layout(machine));
        const std::vector<TWord> twin = PrintedWords(dir, QStringLiteral("t%1").arg(n), Twin(machine));
        ++n;
        QStringList texts;
        for (const TWord &w : words)
            texts << w.Text;
        EXPECT_EQ(texts.join(QLatin1Char(' ')), QString::fromUtf8(machine.Text) + QString::fromUtf8(" Nr 12 – 34"));
        ASSERT_EQ(words.size(), twin.size());
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].Text, twin[i].Text);
            EXPECT_NEAR(words[i].X, twin[i].X, 0.01) << words[i].Text.toStdString();
            EXPECT_NEAR(words[i].Y, twin[i].Y, 0.01) << words[i].Text.toStdString();
        }
        // The title stands 2.5 mm + 31 px in (about 30 pt), the place 2.5 mm + 120 px (about 97 pt).
        ASSERT_FALSE(words.empty());
        EXPECT_NEAR(words.front().X, (2.5 * 3.77953 + 30.99397) * 0.75, 3);
        EXPECT_NEAR(words[words.size() - 4].X, (2.5 * 3.77953 + 120.25) * 0.75, 3);
    }
}

TEST(WindowsLayouts, ChildBandsInACircleAreRefusedByTheReportTool)
{
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("krąg.fr3"));
    QFile file(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
               "  <TfrxReportPage Name=\"Page1\">\r\n"
               "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"20\" Top=\"0\" Width=\"700\" Child=\"Child1\">\r\n"
               "      <TfrxMemoView Name=\"Memo1\" Width=\"100\" Height=\"18\" Text=\"Tytuł\"/>\r\n"
               "    </TfrxReportTitle>\r\n"
               "    <TfrxChild Name=\"Child1\" Height=\"20\" Top=\"30\" Width=\"700\" Child=\"ReportTitle1\"/>\r\n"
               "  </TfrxReportPage>\r\n</TfrxReport>\r\n");
    file.close();
    const TToolRun report = RunTool(QString::fromUtf8(TestBuildPaths::ReportProgram),
                                    {QStringLiteral("pdf"), layout, dir.filePath(QStringLiteral("krąg.pdf"))});
    EXPECT_EQ(report.ExitCode, 1);
    const QString message = QString::fromUtf8(report.Err);
    EXPECT_TRUE(message.contains(QString::fromUtf8("ReportTitle1 → Child1 → ReportTitle1")))
        << report.Err.toStdString();
}

} // namespace
