#pragma once

#include "core/rest/CustomObjectFromJSON.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcServerAccess)

// How a REST call ended, in words for the log.
QString RestOutcomeText(TRestOutcome aOutcome);
// Logs a server call whose failure the caller's answer cannot carry (a count of 0, a False that
// also means "no"), so that a broken connection is told apart from a plain negative answer.
void LogRestFailure(const QString &aCall, const TServerOutcome &aOutcome);
