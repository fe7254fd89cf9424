#pragma once

#include "server/methods/MethodHost.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace server {

class Database;

// What the office's map needs of its server, handed out without log-on (there is no internet at
// an office): the map page under "/vq2023/gmap2023.html" (and the developers' "/vq2022/gmap2022.html"),
// Leaflet's script, style and marker images from the system's Leaflet package beside it, the map
// tiles "/maps/tiles/<z>/<x>/<y>.svg" drawn from the places (a graticule and the places' names;
// kept per tile in the database until the places change, a few thousand at most, and only for a
// request loggedOn finds a live session in: an anonymous one is drawn and stores nothing), and the geocoder
// "/maps/api/geocode/json?key=...&address=locality:...&language=pl", which answers from the
// places' names and positions: "OK" with the results, "ZERO_RESULTS" when no place matches (or
// the address is longer than 200 characters), "REQUEST_DENIED" for another key. Only these named
// files are served: nothing of the request's path reaches the file system.
//
// nullopt for any other path (the method paths among them); a 404 for a name below these folders
// that is not one of the files.
std::optional<Reply> mapPageReply(Database &db, const QByteArray &verb, const QByteArray &target,
                                  const std::function<bool()> &loggedOn = {});

// The key the geocoder takes; the program's default.
inline constexpr const char *MapApiKey = "Kq7LmP2xWn4RtZ8vBc3HdJ6sFg9YkE1uXo5NaQw";

// The geocoder's answer for an address as it arrives in the query (still percent-encoded).
QByteArray geocodeReply(Database &db, const QByteArray &query);

} // namespace server
