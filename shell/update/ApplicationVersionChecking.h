#pragma once

#include <QString>

class TVersionInfo;

// The version this build of the program was made for.
inline const QString ApplicationVersionChecking = QStringLiteral("2.25.1");

// After the first login: when the program's "ProductVersion" differs from the version it was
// built for, an error message names both; the program goes on. Answers whether they matched.
bool ApplicationVersionCheck();
bool ApplicationVersionCheck(const TVersionInfo &aVersion);
