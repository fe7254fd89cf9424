#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTranslator;

// The program's start: the start folder and the no-browser marker, then the splash, the main
// window and the message loop.

// Whether "NoChromiumOnStart.ini" lies in aStartFolder; only its presence counts.
bool NoChromiumMarkerPresent(const QString &aStartFolder);
// The start folder (the current folder now) and the marker into the globals (StartFolder,
// NoChromiumOnStart): with the marker, no browser is made anywhere in this run.
void ReadStartFolder();

// Qt's own texts (the file dialogs, the print preview, the standard buttons) in Polish, from the
// system's Qt translations, installed for as long as the answer lives; nullptr, logged, where the
// translations are not installed.
std::unique_ptr<QTranslator> InstallQtTranslations();

struct TRunOptions
{
    // Stop just before the login: the window is made and shown, then the program ends.
    bool SmokeTest = false;
    // Log on as this user with aSmokePassword through the login dialog, then close the window by
    // "System" -> "Zamknij" as soon as the first activation is done: the program's whole first
    // minute without a person (the demo's smoke run). Empty: a person logs on.
    QString SmokeLogin;
    QString SmokePassword;
    // With SmokeLogin: logged on, the program stays until it is ended from outside (a signal).
    bool SmokeStay = false;
    // Run after the first accepted log-on, before the screens are made (TfrmMainVQ::TOptions).
    std::function<bool()> LoadScreens;
};

// Shows the splash, makes the main window (its update check runs meanwhile), shows it and runs
// the message loop. Answers the exit code; for the smoke log-on 1 when the user was not logged on.
int RunApplication(const TRunOptions &aOptions);
// Ends the process with aExitCode at once when the browser engine ran in it; otherwise returns and
// the program ends as usual. Call it when the program's own work is over: the windows closed with
// the server session, the prints written, the globals freed. The engine's own shutdown (its threads
// joined one by one, its render process waited for) was most of the time the program took to end,
// for nothing kept: its cache and cookies are emptied at every start, and its render processes end
// by themselves when their channel to this process closes.
void EndBeforeBrowserEngineShutdown(int aExitCode);
// The main window's log-out by the user (the session-limit handler's), when the window exists.
void LogoutMainWindow();
