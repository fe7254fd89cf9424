#pragma once

// The password of the logged-in user: its change through the password dialog and the age check
// after every login. The main window supplies how the warning is shown and how the program ends.
#include <QString>

#include <functional>

class QAction;

// Shows the change dialog for the current user; AAction (may be nil) names the function in the
// trace, ANextAction (may be nil; the main window's log-out) runs after a confirmed change. After
// a confirmed change the current user, and so every later server request, carries the new
// password. Answers whether the change was confirmed.
bool ChangeLoggedUserPassword(QAction *AAction, QAction *ANextAction);

// The age check after a login: nothing when AAlert is set or no user with an id is logged on;
// with set 224's DaysPeriod exceeded, KindForce 1 warns (AAlert is set while the warning is
// shown), any other value forces a change and ends the program when it is not made.
void CheckPasswordAge(bool &AAlert);

// How the main window shows the age warning and ends the program; an empty function restores the
// default (a warning box "Ostrzeżenie" owned by the main window, "UWAGA!" while there is none;
// ApplicationTerminating and the event loop's end).
std::function<void(const QString &)> SetPasswordAgeWarning(std::function<void(const QString &)> aShow);
std::function<void()> SetPasswordAgeTermination(std::function<void()> aTerminate);
