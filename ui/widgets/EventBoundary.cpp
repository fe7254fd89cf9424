/*
 * Ends exceptions at the edge of a user's action: AtEventBoundary runs the work, and
 * ReportEventException logs a failure before showing it. The log gets the exception's own text,
 * while the user sees the server failure text when the error is recognised as an HTTP one.
 */
#include "ui/widgets/EventBoundary.h"

#include "core/rest/ServerOutcome.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"

Q_LOGGING_CATEGORY(lcUi, "tessaria.ui")

namespace {

QString MessageOf(const std::exception &aError)
{
    if (const auto *own = dynamic_cast<const Exception *>(&aError))
        return own->Message();
    return QString::fromUtf8(aError.what());
}

// A failure of the HTTP client in the user's words; the log keeps its own.
QString UserMessageOf(const std::exception &aError)
{
    const TServerOutcome outcome = OutcomeOfHttpFailure(aError);
    return outcome == TRestOutcome::None ? MessageOf(aError) : ServerFailureText(outcome);
}

} // namespace

void LogEventException(const std::exception &aError, const QString &aWhere)
{
    if (aWhere.isEmpty())
        qCWarning(lcUi).noquote() << "An exception ended the action:" << MessageOf(aError);
    else
        qCWarning(lcUi).noquote() << "An exception ended the action at" << aWhere << ":" << MessageOf(aError);
}

void ReportEventException(const std::exception &aError, const QString &aWhere)
{
    LogEventException(aError, aWhere);
    UserMessages().ShowError(UserMessageOf(aError));
}

bool AtEventBoundary(const std::function<void()> &aWork)
{
    try {
        aWork();
        return true;
    } catch (const std::exception &error) {
        // Only exceptions derived from std::exception end here; a value of another type passes on
        // to the caller, and neither result is returned.
        ReportEventException(error);
    }
    return false;
}
