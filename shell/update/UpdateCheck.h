#pragma once

#include <QString>

#include <chrono>
#include <functional>

// The longest the check at start-up may keep the program from its log-in.
inline constexpr std::chrono::milliseconds StartupUpdateCheckTimeout{5000};

// The main program's update check at start-up, its one road: with a company code, asks the update
// server for a newer version and, when there is one, hands it to the updater. The question to the
// update server runs on a thread of its own while the GUI thread goes on painting, and it is given
// up once aTimeout has passed (a server that answers slowly or not at all offers no update).
// aNewVersion, when set, is told the version found before the hand-over. Answers true when the
// updater runs and the program must end now; false when it goes on (no code, no update, no answer
// in time, or the update service could not be reached, which was shown to the user).
bool StartupUpdateCheck(const QString &aProgramDir, const QString &aCompanyCode,
                        const std::function<void(const QString &aVersion)> &aNewVersion = {},
                        std::chrono::milliseconds aTimeout = StartupUpdateCheckTimeout);
