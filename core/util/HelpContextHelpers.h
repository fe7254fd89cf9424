#pragma once

#include <QString>

class QObject;

// Help context numbers of the login dialog and of the main window's views.
int LoginHelpContext();
// The help context of a main-window action by its name (case ignored); 0 for an unlisted name.
int ActionHelpContext(const QString &AActionName);
// The same by the action's object name; 0 for no action.
int ActionHelpContext(const QObject *AAction);
