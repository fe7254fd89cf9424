#pragma once

#include <QString>

// The program's start: the start folder and the no-browser marker, then the splash, the main
// window and the message loop.

// Whether "NoChromiumOnStart.ini" lies in aStartFolder; only its presence counts.
bool NoChromiumMarkerPresent(const QString &aStartFolder);
// The start folder (the current folder now) and the marker into the globals (StartFolder,
// NoChromiumOnStart): with the marker, no browser is made anywhere in this run.
void ReadStartFolder();

struct TRunOptions
{
    // Stop just before the login: the window is made and shown, then the program ends.
    bool SmokeTest = false;
};

// Shows the splash, makes the main window (its update check runs meanwhile), shows it and runs
// the message loop. Answers the exit code.
int RunApplication(const TRunOptions &aOptions);
// The main window's log-out by the user (the session-limit handler's), when the window exists.
void LogoutMainWindow();
