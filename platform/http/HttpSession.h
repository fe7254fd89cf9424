#pragma once

#include <QString>

#include <functional>

// The state every HTTP client of the process shares: the server session, and the seams through
// which the client reaches the log and the user (each installer answers what it replaced). The
// session is written by whichever thread got a reply and read by every request, so it sits
// behind a lock.

// "dssession=" and the session id, or empty while no session is held.
QString SessionPragma();
void SetSessionPragma(const QString &aValue);

// What the server's session list shows of a session in place of its id: a one-way digest of the
// id, which the server takes in the Pragma of "CloseSession" alone. Whoever holds the id can tell
// it from the list; whoever reads the list cannot act as the session.
QString SessionCloseHandle(const QString &aSessionId);

// The program's log file (off unless someone installs a sink). Lines come without the date.
using THttpLogSink = std::function<void(const QString &aLine)>;
THttpLogSink SetHttpLogSink(THttpLogSink aSink);
void HttpLog(const QString &aLine);

// The server refused this program version (409): show the text and end the program. Without a
// handler the text goes to the log and the program ends; the program installs the REST layer's
// handler, which shows it first; tests install a recorder.
using TUpgradeRequiredHandler = std::function<void(const QString &aMessage)>;
TUpgradeRequiredHandler SetUpgradeRequiredHandler(TUpgradeRequiredHandler aHandler);
void NotifyUpgradeRequired(const QString &aMessage);

// A CA file trusted besides the system store, for a server with a self-signed certificate.
QString SetExtraCAFile(QString aFileName);
QString ExtraCAFile();
