// Parameter set 243 put into force after the login: the program's date format and the idle limit.
#include "core/util/FormatSettings.h"
#include "core/app/Globals.h"
#include "core/lpc/LPCDateFormatsParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCParameterHelpers.h"
#include "core/config/VQParams.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "server/methods/LpcParameters.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QLoggingCategory>

namespace {

// Stores a parameter document on the test server, puts it into force with
// ApplyDateFormatParameters and checks the date format, separator and idle limit that result. Two
// helpers build the document, and PutSet stores it and clears the client's cache, so it has to run
// before the apply that should see it. The fixture swaps the system's locale for fixed providers
// and starts from a known idle limit, which lets a test tell a value left alone from one that was
// set. Kind 1 takes the set's own format; the other kinds tried here take the system default
// locale. TLogCapture gathers the warnings a failed apply leaves.
QString DateFormatsDocument(int aDateKind, const QString &aDateFormat, const QString &aExtraItems = QString())
{
    // Both strings go in through one arg call, which fills %2 and %3 in a single pass, so a
    // percent sign and digit inside the format would not be taken for a marker. Nothing is
    // escaped: extra items can be whole elements, but the format must not contain markup.
    return QStringLiteral("<lpc_config><config_branch editorClassName=\"TframeDateFormatsLPCParameterEditor\">"
                          "<id>1</id><name>Formaty dat</name>"
                          "<param_integer><id>100</id><name>DateKind</name><value>%1</value></param_integer>"
                          "<param_string><id>101</id><name>DateFormat</name><value>%2</value></param_string>"
                          "<param_string><id>102</id><name>AllDateFormats</name><value></value></param_string>"
                          "%3</config_branch></lpc_config>")
        .arg(aDateKind)
        .arg(aDateFormat, aExtraItems);
}

// Item 103 is absent unless a test passes this in, which makes it possible to check a set without
// an idle limit.
QString AutoLogoffItem(int aSeconds)
{
    return QStringLiteral("<param_integer><id>103</id><name>AutoLogoffAfterSeconds</name><value>%1</value>"
                          "</param_integer>")
        .arg(aSeconds);
}

// Collects the warnings of the parameter category while it lives.
class TLogCapture
{
public:
    // Installing a handler returns the one it replaces, which the destructor puts back. Clearing
    // the list drops lines left by an earlier capture.
    TLogCapture() : FPrevious(qInstallMessageHandler(&TLogCapture::Handler)) { Lines().clear(); }
    ~TLogCapture() { qInstallMessageHandler(FPrevious); }
    // The list is static because a Qt message handler is a plain function with no object to reach.
    // Two captures alive at once would therefore share it.
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    // Messages of other types or categories are dropped and not passed on to FPrevious, so they do
    // not show while a capture lives.
    static void Handler(QtMsgType aType, const QMessageLogContext &aContext, const QString &aMessage)
    {
        if (aType == QtWarningMsg && QLatin1String(aContext.category) == QLatin1String("tessaria.core.lpc"))
            Lines().append(aMessage);
    }
    QtMessageHandler FPrevious;
};

class LPCDateFormats : public TServerGlobalsFixture
{
protected:
    LPCDateFormats()
    {
        // FLocale is initialised before this body runs, so the reset already picks up the fake
        // user locale, yyyy-MM-dd.
        ResetFormatSettings();
        // No document here carries 1234, so finding it after an apply proves that the limit was
        // not touched.
        AppParams()->SetAutoLogoffAfterSeconds(1234);
    }

    void PutSet(const QString &aDocument)
    {
        server::putLpcParameter(Harness.Server(), TLPCDateFormatsParameters::ID, QStringLiteral("Formaty dat"),
                                aDocument);
        // Without this a set loaded earlier in the test would be served from the cache, and the
        // new document would go unseen.
        ClearLPCParameterCache();
    }

    // The second provider reads this field through this at the time of the call, so a test can
    // change it between applies. Declared before the guard, it is also destroyed after it. The
    // pattern's slash and the dot differ on purpose, to show the separator being put into the
    // format.
    TLocaleDateFormat SystemDefault{QStringLiteral("dd/MM/yyyy"), QLatin1Char('.')};
    const TSeamGuard<TLocaleDateFormatProviders> FLocale{
        &SetLocaleDateFormatProviders,
        {[]() {
             return TLocaleDateFormat{QStringLiteral("yyyy-MM-dd"), QLatin1Char('-')};
         },
         [this]() { return SystemDefault; }}};
};

} // namespace

TEST_F(LPCDateFormats, OwnFormatAndItsSeparator)
{
    struct Case
    {
        const char *Format;
        QChar Separator;
    };
    // The separator is taken from the format itself. For yyyy.mm/dd, which has two, the slash at
    // the end is expected.
    const Case cases[] = {
        {"dd.mm.yyyy", QLatin1Char('.')}, {"dd-mm-yy", QLatin1Char('-')}, {"dd/mm/yyyy", QLatin1Char('/')},
        {"yyyy.mm/dd", QLatin1Char('/')}, {"yyyymmdd", QLatin1Char('#')}, // no separator: the previous one stays
    };
    for (const Case &c : cases) {
        ResetFormatSettings();
        // None of the formats contains this mark, so it survives only where the format has no
        // separator to offer.
        FormatSettings().DateSeparator = QLatin1Char('#');
        PutSet(DateFormatsDocument(1, QString::fromUtf8(c.Format)));
        ApplyDateFormatParameters();
        EXPECT_EQ(FormatSettings().ShortDateFormat, c.Format);
        EXPECT_EQ(FormatSettings().DateSeparator, c.Separator) << c.Format;
        EXPECT_EQ(DateDisplayFormat(), c.Format);
        EXPECT_FALSE(UpdateFormatSettings());
    }
}

TEST_F(LPCDateFormats, TheFormatInForceServesEveryConversion)
{
    PutSet(DateFormatsDocument(1, "dd.mm.yyyy"));
    ApplyDateFormatParameters();
    const TDateTime leapDay = TDateTime::EncodeDate(2024, 2, 29);
    EXPECT_EQ(DateToStr(leapDay), "29.02.2024");
    EXPECT_EQ(StrToDateTime("29.02.2024"), leapDay);
    EXPECT_EQ(StrToDateTime("29.02.2024 13:05:09"), TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 9, 0));
    // Text in another order is refused, not guessed at.
    EXPECT_THROW(StrToDateTime("2024-02-29"), EConvertError);
}

TEST_F(LPCDateFormats, OtherKindsTakeTheSystemDefaultLocale)
{
    PutSet(DateFormatsDocument(0, QString()));
    ApplyDateFormatParameters();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy") << "the locale's separator replaces \"/\"";
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(DateDisplayFormat(), "dd.MM.yyyy");

    SystemDefault = {QStringLiteral("M/d/yy"), QLatin1Char('/')};
    // The set carries a format of its own, but kind 2 ignores it: the locale's M/d/yy wins, and 9
    // February 2024 prints as 2/9/24.
    PutSet(DateFormatsDocument(2, "yyyy-mm-dd"));
    ApplyDateFormatParameters();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "M/d/yy");
    EXPECT_EQ(DateToStr(TDateTime::EncodeDate(2024, 2, 9)), "2/9/24");
}

TEST_F(LPCDateFormats, TheIdleLimit)
{
    PutSet(DateFormatsDocument(1, "yyyy-mm-dd", AutoLogoffItem(300)));
    ApplyDateFormatParameters();
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 300);

    // The first apply left 300 here, so the marker value has to be put back before the second half
    // means anything.
    AppParams()->SetAutoLogoffAfterSeconds(1234);
    PutSet(DateFormatsDocument(1, "yyyy-mm-dd"));
    ApplyDateFormatParameters();
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 1234) << "without item 103 the configured limit stays";
}

TEST_F(LPCDateFormats, WithoutTheSetTheDefaultsHoldAndTheFailureIsLogged)
{
    const TLogCapture log;
    const QString before = FormatSettings().ShortDateFormat;
    try {
        // No set was stored, so the load fails. The caller gets the exception, and one warning
        // with the same text is logged besides.
        ApplyDateFormatParameters();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Brak parametru: !");
    }
    EXPECT_EQ(FormatSettings().ShortDateFormat, before);
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 1234);
    EXPECT_EQ(DateDisplayFormat(), before);
    EXPECT_FALSE(UpdateFormatSettings());
    ASSERT_EQ(TLogCapture::Lines().size(), 1);
    EXPECT_TRUE(TLogCapture::Lines().first().contains("Brak parametru: !"));
}

TEST_F(LPCDateFormats, ASetWithoutTheDateKindChangesNothing)
{
    // The idle limit in this set is readable, but item 100 is absent. The apply has to throw
    // before it uses the 300.
    PutSet(QStringLiteral("<lpc_config><config_branch><id>1</id><name>Formaty</name>%1</config_branch></lpc_config>")
               .arg(AutoLogoffItem(300)));
    const TLogCapture log;
    EXPECT_THROW(ApplyDateFormatParameters(), Exception);
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 1234) << "nothing changes before every value is read";
    EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-MM-dd");
    EXPECT_EQ(TLogCapture::Lines().size(), 1);
}

TEST_F(LPCDateFormats, LaterRegionalChangesNoLongerReplaceTheFormat)
{
    QString userFormat = QStringLiteral("yyyy-MM-dd");
    // This guard takes over from the fixture's for the length of the test. The lambda holds
    // userFormat by reference, so that variable is declared first and outlives the guard.
    const TSeamGuard<TLocaleDateFormatProviders> locale(
        &SetLocaleDateFormatProviders,
        {[&userFormat]() { return LocaleDateFormatFromPattern(userFormat); }, [this]() { return SystemDefault; }});
    ResetFormatSettings();
    userFormat = QStringLiteral("d.M.yyyy");
    RegionalSettingsChanged();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "d.M.yyyy") << "before the set, the program follows the system";

    PutSet(DateFormatsDocument(1, "dd-mm-yyyy"));
    ApplyDateFormatParameters();
    userFormat = QStringLiteral("MM/dd/yy");
    // The same call replaced the format a moment ago; once a set is in force, the new locale
    // pattern has to be ignored.
    RegionalSettingsChanged();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd-mm-yyyy");
    EXPECT_EQ(FormatSettings().DateSeparator, QLatin1Char('-'));
}

TEST_F(LPCDateFormats, TheSetsProperties)
{
    PutSet(DateFormatsDocument(1, "dd/mm/yyyy"));
    TLPCDateFormatsParameters set;
    // Load parses the given text straight into the set, with no request to the server.
    set.Load(DateFormatsDocument(1, "dd/mm/yyyy"));
    EXPECT_EQ(set.DateKind(), 1);
    EXPECT_EQ(set.DateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(set.AllDateFormats(), "");
    EXPECT_EQ(set.AutoLogoffAfterSeconds(), 1234) << "the application parameters' value";
    set.SetDateKind(0);
    set.SetDateFormat(QString());
    EXPECT_EQ(set.DateKind(), 0);
    EXPECT_EQ(set.ParamID(), 243);
}
