/*
 * Works out where the map page and the geocoder are found, and composes the texts the program
 * sends them: request addresses and JavaScript calls. ReadMapSettings takes the user's ini values,
 * with the application server's root as the fallback, and the address methods append fixed paths
 * to them. A geocoder reply passes through GeocodeResultsFromReply, whose array ShowSearch hands
 * to the page unchanged. The script builders put their arguments through Number, Text or Flag, and
 * Call joins them into one call.
 */
#include "territory/model/MapSettings.h"

#include "core/rest/ServerContext.h"
#include "core/users/UserSettings.h"
#include "core/util/VQinetUtils.h"
#include "platform/inifile/MemIniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

#include <cmath>

QString ServerRootOf(const QString &aUrl)
{
    const QUrl url(aUrl);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // Path, query, fragment and user data go while a port stays. No slash is left at the end,
    // because the callers append paths that begin with one.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::StripTrailingSlash);
}

TMapSettings ReadMapSettings()
{
    TMapSettings settings;
    const QString root = ServerRootOf(ServerBaseURL());
    const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(true);
    // A missing file, a missing key and a value of blanks all end in the default, since the value
    // is trimmed before it is tested.
    const auto read = [&ini](const char *aKey, const QString &aDefault) {
        const QString value =
            ini ? ini->ReadString(QStringLiteral("Map"), QLatin1String(aKey), QString()).trimmed() : QString();
        return value.isEmpty() ? aDefault : value;
    };
    settings.PageServer = read("PageServer", root);
    settings.GeocodeServer = read("GeocodeServer", root);
    settings.ApiKey = read("ApiKey", QLatin1String(TMapSettings::DefaultApiKey));
    // The paths added later start with "/", so a server entered with one or more slashes at its
    // end would otherwise give a doubled slash.
    while (settings.PageServer.endsWith(QLatin1Char('/')))
        settings.PageServer.chop(1);
    while (settings.GeocodeServer.endsWith(QLatin1Char('/')))
        settings.GeocodeServer.chop(1);
    return settings;
}

QString TMapSettings::MapPageAddress() const
{
    return PageServer + QStringLiteral("/vq2023/gmap2023.html");
}

QString TMapSettings::DevMapPageAddress() const
{
    return PageServer + QStringLiteral("/vq2022/gmap2022.html");
}

bool TMapSettings::MapPageAnswers() const
{
    // An office has no way out to the internet: what matters is whether the server that hands out
    // the map page is up, asked quickly because the window waits for the answer.
    const int status = ProbeHTTP(MapPageAddress(), QStringLiteral("Corvanti 2.0"), THTTPProbe{true, 2000});
    return status >= 200 && status < 300;
}

QString TMapSettings::GeocodeAddress(const QString &aPlace) const
{
    // The key is encoded here, but the place arrives already encoded from GeocodeSearchText;
    // encoding it again would turn each "%" into "%25".
    return GeocodeServer + QStringLiteral("/maps/api/geocode/json?key=") +
           QString::fromLatin1(QUrl::toPercentEncoding(ApiKey)) + QStringLiteral("&address=locality:") +
           GeocodeSearchText(aPlace) + QStringLiteral("&language=pl");
}

QString GeocodeSearchText(const QString &aPlace)
{
    QString text = aPlace;
    // "Nowy Targ, rynek" becomes "Nowy+Targ,++rynek": the comma brings one plus and the blank
    // after it another.
    text.replace(QLatin1Char(','), QLatin1String(",+"));
    text.replace(QLatin1Char(' '), QLatin1Char('+'));
    // Encoding works on the UTF-8 bytes, so "ł" becomes "%C5%82". The result is plain ASCII, and
    // fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "+,"));
}

std::optional<QString> GeocodeResultsFromReply(const QByteArray &aReply)
{
    // A reply of exactly the limit still passes. The size is tested before parsing, so no document
    // is ever built from a longer one.
    if (aReply.size() > MaxGeocodeReplySize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(aReply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // A missing key gives an undefined value, which is no array either, so one test covers both
    // cases. An empty array is a valid answer and comes back as "[]".
    const QJsonValue results = document.object().value(QLatin1String("results"));
    if (!results.isArray())
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(results.toArray()).toJson(QJsonDocument::Compact));
}

namespace MapPageScript {

namespace {

QString Flag(bool aValue)
{
    return aValue ? QStringLiteral("true") : QStringLiteral("false");
}

// Nothing is quoted or checked here: each argument must already be a JavaScript literal.
// "setMapZoom" with "12" gives setMapZoom(12).
QString Call(const char *aFunction, const QStringList &aArguments = {})
{
    return QLatin1String(aFunction) + QLatin1Char('(') + aArguments.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString HtmlEscaped(QString aText)
{
    // The ampersand goes first; replaced later, it would also hit the entities made below and turn
    // "&lt;" into "&amp;lt;".
    aText.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    aText.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    aText.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    aText.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return aText;
}

} // namespace

QString Number(double aValue)
{
    // NaN and infinity would print as "nan" and "inf", which are no JavaScript numbers and would
    // break the whole call.
    if (!std::isfinite(aValue))
        return QStringLiteral("0");
    // Fifteen digits hide binary rounding noise: the sum of 0.1 and 0.2 prints as 0.3, not as
    // 0.30000000000000004.
    QString text = QString::number(aValue, 'g', 15);
    // "1e-05" is a JavaScript number too, but "52.5" and "21" are what the page is written for.
    if (text.contains(QLatin1Char('e')))
        text = QLocale::c().toString(aValue, 'f', QLocale::FloatingPointShortest);
    return text;
}

QString Text(const QString &aValue)
{
    // The value is wrapped in a one-element array because a JSON document has an array or an
    // object at its top. Compact output adds no blanks, so cutting one byte at each end leaves
    // just the string.
    const QByteArray array = QJsonDocument(QJsonArray{aValue}).toJson(QJsonDocument::Compact);
    // "[\"...\"]" -> "\"...\"": the JSON string of the value.
    QString text = QString::fromUtf8(array.mid(1, array.size() - 2));
    // U+2028 and U+2029 end a line in older JavaScript; escaped they are plain characters.
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}

std::optional<double> Coordinate(const Variant &aValue)
{
    if (aValue.IsEmptyOrNull())
        return std::nullopt;
    double number = NAN;
    if (aValue.IsNumeric()) {
        number = aValue.AsDouble();
    } else if (aValue.IsString()) {
        bool ok = false;
        // A decimal comma is accepted: " 52,25 " reads as 52.25. "1,234.5" turns into "1.234.5",
        // fails to convert and gives nothing.
        number = aValue.AsString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString RefreshMap()
{
    return Call("refreshMap");
}

QString SelectRoadPoint(int Id, bool selected, bool multiselect)
{
    return Call("selectRoadPoint", {QString::number(Id), Flag(selected), Flag(multiselect)});
}

QString SetEnabled(bool value)
{
    return Call("setEnabled", {Flag(value)});
}

QString SetMapBound(double NorthEastLat, double NorthEastLng, double SouthWestLat, double SouthWestLng)
{
    return Call("setMapBound",
                {Number(NorthEastLat), Number(NorthEastLng), Number(SouthWestLat), Number(SouthWestLng)});
}

QString SetMapCenter(double latitude, double longitude)
{
    return Call("setMapCenter", {Number(latitude), Number(longitude)});
}

QString SetMapZoom(int aZoom)
{
    return Call("setMapZoom", {QString::number(aZoom)});
}

QString ShowRoadPoint(int Id)
{
    return Call("showRoadPoint", {QString::number(Id)});
}

std::optional<QString> AddRoadPoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly,
                                    bool selected, const QString &imgurl, const QString &imgselurl)
{
    const std::optional<double> lat = Coordinate(latitude), lng = Coordinate(longitude);
    // The test asks whether a value is there, not whether it differs from zero, so a point at
    // latitude 0 is kept.
    if (!lat || !lng)
        return std::nullopt;
    return Call("addRoadPoint", {QString::number(Id), Number(*lat), Number(*lng), Flag(readonly), Flag(selected),
                                 Text(imgurl), Text(imgselurl)});
}

std::optional<QString> AddRoutePoint(int aUsePopups, int Id, const Variant &latitude, const Variant &longitude,
                                     bool readonly, bool selected, const QString &imgurl, const QString &imgselurl,
                                     const QString &caption, bool stopover)
{
    const std::optional<double> lat = Coordinate(latitude), lng = Coordinate(longitude);
    if (!lat || !lng)
        return std::nullopt;
    if (aUsePopups == 0)
        return Call("addRoutePoint", {QString::number(Id), Number(*lat), Number(*lng), Flag(readonly), Flag(selected),
                                      Text(imgurl), Text(imgselurl), Flag(stopover)});
    if (caption.isEmpty())
        return std::nullopt;
    // A pop-up carries neither id, state flags nor images. The caption is escaped twice for two
    // readers: as HTML for the pop-up's markup, then as a string literal for the script.
    return Call("addRoutePointPopup", {Number(*lat), Number(*lng), Text(HtmlEscaped(caption)), Flag(stopover)});
}

QString ClearRoadPoints()
{
    return Call("clearRoadPoints");
}

QString ClearRoutePoints(int aUsePopups)
{
    // Markers and pop-ups are cleared by different functions, so pass the same mode here as to
    // AddRoutePoint, or the points added stay on the map.
    return aUsePopups == 0 ? Call("clearRouteRoadPoints") : Call("clearRoutePointPopups");
}

QString DeleteRoadPoint(int Id)
{
    return Call("deleteRoadPoint", {QString::number(Id)});
}

QString DrawRoute(int aUsePopups)
{
    return Call("drawRoute", {QString::number(aUsePopups)});
}

QString HideAllRoadPoints()
{
    return Call("hideAllRoadPoints");
}

QString DoMapBoundsChanged()
{
    return Call("doMapBoundsChanged");
}

QString ShowSearch(const QString &aResultsJson)
{
    // The argument goes in as an array literal, not through Text, so it must already be valid JSON
    // such as GeocodeResultsFromReply returns.
    return Call("showSearch", {aResultsJson});
}

} // namespace MapPageScript
