#pragma once

#include <QString>

// The main program's update check at start-up: with a company code, asks the update server for a
// newer version and, when there is one, hands it to the updater. Answers true when the updater
// runs and the program must end now; false when it goes on (no code, no update, or the update
// service could not be reached, which was shown to the user).
bool StartupUpdateCheck(const QString &aProgramDir, const QString &aCompanyCode);
