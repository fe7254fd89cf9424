#pragma once

#include "platform/variant/Variant.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Where the map comes from: "default.ini" [Map] PageServer (the web server of the map page),
// GeocodeServer (the geocoding service) and ApiKey. Both servers default to the application
// server's own address (scheme, host and port of its URL): an office has no internet, and the
// project's server hands out the page, its tiles and the geocoder.
struct TMapSettings
{
    QString PageServer;
    QString GeocodeServer;
    QString ApiKey;

    static constexpr const char *DefaultApiKey = "Kq7LmP2xWn4RtZ8vBc3HdJ6sFg9YkE1uXo5NaQw";

    // The map page: PageServer followed by "/vq2023/gmap2023.html".
    QString MapPageAddress() const;
    // The developers' page the panel's address field starts with.
    QString DevMapPageAddress() const;
    // Whether the map page's server answers a HEAD of the map page (2 s, no redirect followed)
    // with a success status (a redirect is no map page of its own).
    bool MapPageAnswers() const;
    // The geocoder's request for a place name (see GeocodeSearchText).
    QString GeocodeAddress(const QString &aPlace) const;
};

TMapSettings ReadMapSettings();
// "scheme://host[:port]" of a URL; empty for one without a host.
QString ServerRootOf(const QString &aUrl);

// A place name as the geocoder's "address=locality:" takes it: every "," becomes ",+" and every
// blank "+", then everything but "+" and "," is percent-encoded, so that Polish letters, "&" and
// "#" stay inside the one parameter.
QString GeocodeSearchText(const QString &aPlace);

// The largest geocoder reply read; a longer one is refused unread.
inline constexpr qsizetype MaxGeocodeReplySize = 1024 * 1024;

// The "results" array of a geocoder reply as compact JSON text, for the page's showSearch; nothing
// when the reply is too long, not JSON, not an object, or without a "results" array.
std::optional<QString> GeocodeResultsFromReply(const QByteArray &aReply);

// The scripts the map page runs, one text per call of its functions. Numbers are written with "."
// whatever the user's locale, up to 15 significant digits without trailing zeros; every text as
// a JSON string (a quote, backslash or line break in it neither ends it nor adds code).
namespace MapPageScript {

QString Number(double aValue);
QString Text(const QString &aValue);

QString RefreshMap();
QString SelectRoadPoint(int Id, bool selected, bool multiselect);
QString SetEnabled(bool value);
QString SetMapBound(double NorthEastLat, double NorthEastLng, double SouthWestLat, double SouthWestLng);
QString SetMapCenter(double latitude, double longitude);
QString SetMapZoom(int aZoom);
QString ShowRoadPoint(int Id);
// Nothing unless both coordinates are numbers (Null, unassigned or text that is no finite number).
std::optional<QString> AddRoadPoint(int Id, const Variant &latitude, const Variant &longitude, bool readonly,
                                    bool selected, const QString &imgurl, const QString &imgselurl);
// A marker (aUsePopups 0) or, with a caption, a pop-up whose caption is HTML-escaped ("<", ">",
// "&", and "'" as "&#39;"); nothing for a pop-up without a caption or without both coordinates.
std::optional<QString> AddRoutePoint(int aUsePopups, int Id, const Variant &latitude, const Variant &longitude,
                                     bool readonly, bool selected, const QString &imgurl, const QString &imgselurl,
                                     const QString &caption, bool stopover);
QString ClearRoadPoints();
QString ClearRoutePoints(int aUsePopups);
QString DeleteRoadPoint(int Id);
QString DrawRoute(int aUsePopups);
QString HideAllRoadPoints();
QString DoMapBoundsChanged();
QString ShowSearch(const QString &aResultsJson);
// A coordinate as a number, when it is one.
std::optional<double> Coordinate(const Variant &aValue);

} // namespace MapPageScript
