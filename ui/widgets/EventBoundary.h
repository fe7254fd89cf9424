#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <functional>

// The user interface's log: exceptions that ended a user's action.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// Logs an exception that ended a user's action; aWhere, when given, names the event's receiver.
void LogEventException(const std::exception &aError, const QString &aWhere = QString());
// Logs it and shows its message (`Exception::Message()` for ours) through the user-messages seam.
void ReportEventException(const std::exception &aError, const QString &aWhere = QString());

// Runs the work of a user's action whose handler goes on after a failure (resets its state, answers
// false): an exception the work raises ends here, reported as above. The application object is the
// boundary for every other handler. True when nothing was raised.
bool AtEventBoundary(const std::function<void()> &aWork);
