#pragma once

#include <QString>

// The address URLExists requests: lower-cased, "http://" added when there is no scheme, and
// everything after a server extension (".dll") and the one character that follows it cut away.
QString URLExistsAddress(const QString &AURL);

// Whether a server answers for the address with 200, 302, 401 or 500 (a server that answers, even
// with an error, counts as existing). Any failure is false. Blocks for at most a few seconds.
bool URLExists(const QString &AURL);

// The HTTP status of a GET of AURL sent with the user agent AAgent, bypassing caches and following
// no redirect; only the status line and headers are read. 0 when no status comes back (no
// connection, time-out, a scheme other than http/https).
int ProbeHTTPStatus(const QString &AURL, const QString &AAgent);

// How ProbeHTTP asks: HEAD instead of GET, and the whole exchange's time limit (0: the probes'
// own few seconds).
struct THTTPProbe
{
    bool Head = false;
    long TimeoutMs = 0;
};

// ProbeHTTPStatus with the method and time limit of AProbe.
int ProbeHTTP(const QString &AURL, const QString &AAgent, const THTTPProbe &AProbe);
