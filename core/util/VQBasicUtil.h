#pragma once

#include <QString>

// "h:mm:ss", "m:ss" or "ss" for a count of seconds (the auto-logout countdown).
QString SecondsToTimeStr(int ASeconds);

// Whether a well-known public page can be opened over HTTPS. Blocks for at most a few seconds.
bool IsInternetConnected();

// A 32-bit process under a 64-bit system: never the case for this program.
bool IsWow64();
