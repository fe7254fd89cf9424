/*
 * Puts the end of a REST call into words and writes a failure both to the Qt logging category and
 * to the program's file log.
 */
#include "core/rest/ServerLog.h"

#include "core/util/FileLog.h"

Q_LOGGING_CATEGORY(lcServerAccess, "tessaria.core.server")

QString RestOutcomeText(TRestOutcome aOutcome)
{
    switch (aOutcome) {
    case TRestOutcome::None:
        return QStringLiteral("nothing sent");
    case TRestOutcome::Ok:
        return QStringLiteral("ok");
    case TRestOutcome::Empty:
        return QStringLiteral("empty reply");
    case TRestOutcome::TransportFailure:
        return QStringLiteral("transport failure");
    case TRestOutcome::HttpError:
        return QStringLiteral("HTTP error");
    case TRestOutcome::NotAnEnvelope:
        return QStringLiteral("reply is not a result envelope");
    }
    return QString();
}

void LogRestFailure(const QString &aCall, const TServerOutcome &aOutcome)
{
    // Both values go into one arg() call, so a "%20" inside aCall is not taken for a placeholder.
    QString line = QStringLiteral("%1 failed: %2").arg(aCall, RestOutcomeText(aOutcome.Kind()));
    // Only an HTTP error gets its number, as in "GetObject/Person.TPerson/7 failed: HTTP error
    // 404".
    if (aOutcome.HttpStatus() > 0 && aOutcome.Kind() == TRestOutcome::HttpError)
        line += QStringLiteral(" %1").arg(aOutcome.HttpStatus());
    qCWarning(lcServerAccess).noquote() << line;
    WriteLog(line, flwoDateTime);
}
