#pragma once

#include <QString>

// The application log. It is switched off at build time (define TESSARIA_APPLICATION_LOG to switch
// it on): then it is never opened, no file is written and AppLog answers False.

// InitFileLog with AName's extension replaced by ".log"; AutoSave on. False when refused or failed.
bool OpenAppLog(const QString &AName);
// When switched on: opens "<program>.log" in the current folder on first use and writes the message
// with date and time. GUI thread, at start-up.
bool AppLog(const QString &AMessage);
bool AppLogIf(bool ACondition, const QString &AMessage);
