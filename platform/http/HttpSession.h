#pragma once

#include <QString>

#include <functional>

// The state every HTTP client of the process shares: the server session and the hooks through
// which the client reaches the log and the user. The session is written by whichever thread
// got a reply and read by every request, so it sits behind a lock.

// "dssession=" and the session id, or empty while no session is held.
QString SessionPragma();
void SetSessionPragma(const QString &aValue);

// The program's log file (off unless someone installs a sink). Lines come without the date.
using THttpLogSink = std::function<void(const QString &aLine)>;
void SetHttpLogSink(THttpLogSink aSink);
void HttpLog(const QString &aLine);

// The server refused this program version (409): show the text and end the program. The
// default queues both to the GUI thread; tests install a recorder.
using TUpgradeRequiredHandler = std::function<void(const QString &aMessage)>;
void SetUpgradeRequiredHandler(TUpgradeRequiredHandler aHandler);
bool HasUpgradeRequiredHandler();
void NotifyUpgradeRequired(const QString &aMessage);

// A CA file trusted besides the system store, for a server with a self-signed certificate.
void SetExtraCAFile(const QString &aFileName);
QString ExtraCAFile();
