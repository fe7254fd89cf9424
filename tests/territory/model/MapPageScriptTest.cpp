// The map page's scripts as the program writes them (numbers with a point whatever the locale,
// texts as JSON strings, captions HTML-escaped, nothing without coordinates), the geocoder's
// request and the reading of its reply; whether the map page's own server answers.
#include "territory/model/MapSettings.h"
#include "server/http/Server.h"
#include "tests/support/ServerHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Makes aLocale the process-wide default for as long as the object lives. The destructor puts the
// previous one back, also when a failed ASSERT leaves the test early, so later tests in the same
// process do not run under a foreign locale.
class TMapLocaleScope
{
public:
    // FPrevious is initialised before the body runs, so QLocale() still gives the old default
    // there. Reading it after setDefault would save the new locale and restore nothing.
    explicit TMapLocaleScope(const QLocale &aLocale) : FPrevious(QLocale()) { QLocale::setDefault(aLocale); }
    ~TMapLocaleScope() { QLocale::setDefault(FPrevious); }
    TMapLocaleScope(const TMapLocaleScope &) = delete;
    TMapLocaleScope &operator=(const TMapLocaleScope &) = delete;

private:
    QLocale FPrevious;
};

// The arguments of a script "f(a, b, ...)" read back as JSON: what the page's function receives.
QJsonArray ScriptArguments(const QString &aScript)
{
    // For "f(a, b)" the bracket is at 1 and the size is 7, so mid(2, 4) gives "a, b". The script
    // has to end with its closing bracket: a trailing semicolon would leave that bracket in the
    // text and the parse would fail.
    const qsizetype open = aScript.indexOf(QLatin1Char('('));
    const QString inner = aScript.mid(open + 1, aScript.size() - open - 2);
    // The brackets turn the argument list into a JSON array, which parses only if each argument is
    // a valid JSON value. After a failed parse the returned array is empty, so callers check the
    // size or the expected values.
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(inner).toUtf8());
    EXPECT_TRUE(document.isArray()) << aScript.toStdString();
    return document.array();
}

} // namespace

TEST(MapPageScripts, NumbersCarryAPointWhateverTheLocale)
{
    // Polish writes a decimal comma. A number formatted through the default locale would become
    // "52,5", which the page would receive as two arguments.
    const TMapLocaleScope polish{QLocale(QLocale::Polish, QLocale::Poland)};
    EXPECT_EQ(MapPageScript::SetMapCenter(52.5, 21), "setMapCenter(52.5, 21)");
    // Small values have to stay in fixed notation with six decimals, not turn into an exponent
    // form such as -1e-06.
    EXPECT_EQ(MapPageScript::SetMapCenter(52.229676, -0.000001), "setMapCenter(52.229676, -0.000001)");
    EXPECT_EQ(MapPageScript::SetMapBound(54.8, 24.1, 49.0, 14.1), "setMapBound(54.8, 24.1, 49, 14.1)");
    EXPECT_EQ(MapPageScript::SetMapZoom(15), "setMapZoom(15)");
    EXPECT_EQ(MapPageScript::SelectRoadPoint(7, true, false), "selectRoadPoint(7, true, false)");
    EXPECT_EQ(MapPageScript::SetEnabled(false), "setEnabled(false)");
    // Here the number chooses which page function is called and is not passed on, while DrawRoute
    // sends it as an argument.
    EXPECT_EQ(MapPageScript::ClearRoutePoints(0), "clearRouteRoadPoints()");
    EXPECT_EQ(MapPageScript::ClearRoutePoints(1), "clearRoutePointPopups()");
    EXPECT_EQ(MapPageScript::DrawRoute(1), "drawRoute(1)");
    // A coordinate given as text with a decimal comma still reaches the page as 52.5. Missing
    // texts are sent as "" so that the number and order of the arguments stay the same.
    EXPECT_EQ(MapPageScript::AddRoadPoint(3, Variant("52,5"), 21.0, false, true, {}, {}),
              QStringLiteral("addRoadPoint(3, 52.5, 21, false, true, \"\", \"\")"));
}

TEST(MapPageScripts, NothingIsSentWithoutBothCoordinates)
{
    const Variant null = Variant::Null();
    // One unusable coordinate is enough to give no script: null, unassigned, text that is no
    // number, NaN or infinity, even when infinity arrives as text.
    for (const auto &[lat, lng] : std::vector<std::pair<Variant, Variant>>{{null, 21.0},
                                                                           {52.5, null},
                                                                           {Variant(), 21.0},
                                                                           {Variant("abc"), 21.0},
                                                                           {std::nan(""), 21.0},
                                                                           {Variant("inf"), 21.0}}) {
        EXPECT_FALSE(MapPageScript::AddRoadPoint(1, lat, lng, false, true, {}, {}));
        EXPECT_FALSE(MapPageScript::AddRoutePoint(0, 1, lat, lng, false, true, {}, {}, {}, false));
    }
    // The coordinates are valid here, so the empty caption alone is the reason for refusing. The
    // first argument selects the pop-up with 1 and the marker with 0.
    EXPECT_FALSE(MapPageScript::AddRoutePoint(1, 1, 52.5, 21.0, false, true, {}, {}, {}, false))
        << "a pop-up without a caption";
}

TEST(MapPageScripts, TextsReachThePageUnchangedAndCaptionsAreEscaped)
{
    // One text gathers the characters that could end a JavaScript string or the script element:
    // both quotes, a backslash, a line break, a closing script tag and U+2028, which older
    // JavaScript treats as a line end.
    const QString image = QStringLiteral("http://x/it's \\ \"odd\"\n</script><script>alert(1)</script>\u2028.png");
    const std::optional<QString> script = MapPageScript::AddRoadPoint(9, 52.5, 21.0, true, false, image, image);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->contains(QLatin1Char('\n')));
    const QJsonArray arguments = ScriptArguments(*script);
    ASSERT_EQ(arguments.size(), 7);
    EXPECT_EQ(arguments.at(5).toString(), image);
    EXPECT_EQ(arguments.at(6).toString(), image);

    const std::optional<QString> popup = MapPageScript::AddRoutePoint(1, 0, 52.5, 21.0, false, false, {}, {},
                                                                      QStringLiteral("Plac O'Connora <b>&</b>"), true);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->startsWith("addRoutePointPopup("));
    // Only the caption is HTML-escaped, the apostrophe included. The image text of the marker
    // below arrives with its apostrophe as it was.
    EXPECT_EQ(ScriptArguments(*popup).at(2).toString(), "Plac O&#39;Connora &lt;b&gt;&amp;&lt;/b&gt;");
    const std::optional<QString> marker = MapPageScript::AddRoutePoint(
        0, 4, 52.5, 21.0, false, true, QStringLiteral("a'b"), {}, QStringLiteral("x"), true);
    ASSERT_TRUE(marker);
    EXPECT_EQ(ScriptArguments(*marker).at(5).toString(), "a'b");
    // toBool() gives false for anything but a JSON boolean, so a flag sent as the text "true"
    // would fail here.
    EXPECT_EQ(ScriptArguments(*marker).at(7).toBool(), true);
}

TEST(MapGeocoding, TheSearchTextAndTheRequest)
{
    struct TCase
    {
        QString Place, Text;
    };
    // A space becomes "+", and a comma followed by a space becomes ",++". The "&" and "#" must be
    // escaped, or they would end the address parameter or start a fragment. A "+" passes
    // unchanged, so "a+b" and "a b" give the same search text.
    const TCase cases[] = {
        {"Wieliczka", "Wieliczka"},
        {"Nowa Wieś, małopolskie", "Nowa+Wie%C5%9B,++ma%C5%82opolskie"},
        {"A&B#C", "A%26B%23C"},
        {"a+b", "a+b"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GeocodeSearchText(c.Place), c.Text) << c.Place.toStdString();

    TMapSettings settings;
    settings.GeocodeServer = QStringLiteral("http://127.0.0.1:8211");
    settings.ApiKey = QStringLiteral("K1");
    EXPECT_EQ(
        settings.GeocodeAddress(QStringLiteral("Stary Sącz, Polska")),
        "http://127.0.0.1:8211/maps/api/geocode/json?key=K1&address=locality:Stary+S%C4%85cz,++Polska&language=pl");
    settings.PageServer = QStringLiteral("https://mapy.urzad.local");
    EXPECT_EQ(settings.MapPageAddress(), "https://mapy.urzad.local/vq2023/gmap2023.html");
    // Scheme, host and port are kept; the credentials and the path are dropped. Text without a
    // server in it gives an empty root.
    EXPECT_EQ(ServerRootOf(QStringLiteral("http://u:p@127.0.0.1:8211/datasnap/rest/THttpTessaria/")),
              "http://127.0.0.1:8211");
    EXPECT_EQ(ServerRootOf(QStringLiteral("nothing")), "");
}

TEST(MapGeocoding, OnlyARepliesResultsArrayGoesToThePage)
{
    EXPECT_EQ(
        GeocodeResultsFromReply(
            R"({"results":[{"formatted_address":"Wieliczka","geometry":{"location":{"lat":49.98,"lng":20.06}}}],"status":"OK"})"),
        QStringLiteral(R"([{"formatted_address":"Wieliczka","geometry":{"location":{"lat":49.98,"lng":20.06}}}])"));
    // An empty results array is still an answer and differs from the refused replies below, which
    // give no value at all.
    EXPECT_EQ(GeocodeResultsFromReply(R"({"results":[],"status":"ZERO_RESULTS"})"), "[]");
    for (const QByteArray &reply : {QByteArray("not json"), QByteArray("[1]"), QByteArray(R"({"status":"OK"})"),
                                    QByteArray(R"({"results":{"a":1}})"), QByteArray(), QByteArray("{\"results\":[")})
        EXPECT_FALSE(GeocodeResultsFromReply(reply)) << reply.constData();
    // This reply is well-formed JSON with a results array, so its size is the only ground for
    // refusing it: the text inside already has MaxGeocodeReplySize characters and the wrapping
    // takes it over the limit.
    QByteArray large = R"({"results":[")";
    large += QByteArray(MaxGeocodeReplySize, 'a');
    large += R"("]})";
    EXPECT_FALSE(GeocodeResultsFromReply(large));
}

TEST(MapAvailability, OnlyAMapPageTheServerHandsOutCountsAsAvailable)
{
    TServerHarness harness;
    TMapSettings settings;
    settings.PageServer = harness.Server().rootUrl();
    EXPECT_TRUE(settings.MapPageAnswers());
    // The check is a HEAD of the page itself: the server saw exactly that.
    const QList<server::JournalEntry> asked = harness.Server().journal().entries();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().verb, "HEAD");
    EXPECT_EQ(asked.last().target, "/vq2023/gmap2023.html");

    struct TRow
    {
        const char *What;
        server::Fault Fault;
    };
    // The faults match on the verb and on "gmap2023" in the target. The delay of 2600 ms has to
    // stay longer than the check waits, or that row would find the page available.
    const TRow rows[] = {
        {"a redirect elsewhere", server::Fault::redirect("HEAD", "gmap2023", "http://127.0.0.1:9/x.html")},
        {"the server failing", server::Fault::respond("HEAD", "gmap2023", 503, "Service Unavailable")},
        {"an answer later than the check waits", server::Fault::delay("HEAD", "gmap2023", 2600)},
        {"the connection closed unanswered", server::Fault::closeWithoutReply("HEAD", "gmap2023")},
    };
    for (const TRow &row : rows) {
        harness.AddFault(row.Fault);
        EXPECT_FALSE(settings.MapPageAnswers()) << row.What;
        // A fault left over from one row would otherwise decide the result of the next.
        harness.Server().faults().clear();
    }

    TMapSettings elsewhere = settings;
    // The suffix lands in front of the page's own path, so the server is asked for
    // /nothing/vq2023/gmap2023.html.
    elsewhere.PageServer += QStringLiteral("/nothing");
    EXPECT_FALSE(elsewhere.MapPageAnswers()) << "a page the server does not have";

    // settings keeps the root address taken at the start, so the last check passes only if the
    // server returns on the same port and the failed check was not remembered.
    harness.Server().stopListening();
    EXPECT_FALSE(settings.MapPageAnswers()) << "nothing listening";
    harness.Server().resumeListening();
    EXPECT_TRUE(settings.MapPageAnswers());
}
