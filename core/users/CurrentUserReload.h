#pragma once

#include <QString>

// What the main window does with the current user after a login: the user read again from the
// server by its id, with its privileges, keeping the password the session authenticates with
// (the server never returns it).

// The error shown when that read fails.
inline const QString CurrentUserReadErrorMessage =
    QStringLiteral("Bład podczas odczytu danych zalogowanego użytkownika!");

// Reads CurrentUser again. A read that failed (no answer, an error status, a reply that is no
// user) shows CurrentUserReadErrorMessage and answers false: the login must not stand with a user
// whose name and privileges never arrived. Without a current user, the same.
[[nodiscard]] bool ReloadCurrentUser();
