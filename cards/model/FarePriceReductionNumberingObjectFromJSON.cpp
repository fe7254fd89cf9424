/*
 * Saves a numbering by posting compact JSON to the server and boils the reply down to one yes or
 * no, telling the user about a failure itself so that the caller need not. Deletion goes straight
 * to the base class's DelObject.
 */
#include "cards/model/FarePriceReductionNumberingObjectFromJSON.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/model/FarePriceReductionNumberingJSONHelper.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>

bool TFarePriceReductionNumberingObjectFromJSON::SetNumbering(const TFarePriceReductionNumbering &aObject)
{
    const QString failure = QStringLiteral("Nieudana próba zapisu!");
    QString reason;
    try {
        const QString body = QString::fromUtf8(QJsonDocument(NumberingToJSON(aObject)).toJson(QJsonDocument::Compact));
        const QString reply = Update(QStringLiteral("SetReductionNumbering"), body);
        const std::optional<QJsonValue> element = ResultElement(reply);
        if (element && ElementAsBoolean(*element).value_or(false))
            return true;
        qCWarning(lcServerAccess).noquote() << "SetReductionNumbering was not saved:" << reply.left(200);
        // No result element at all means the call itself went wrong, so the last outcome is asked
        // why; a plain false leaves the reason empty.
        if (!element)
            reason = ServerFailureText(LastOutcome());
    } catch (const Exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetReductionNumbering failed:" << e.Message();
        reason = e.Message();
    } catch (const std::exception &e) {
        // This text goes to the log only; the box then shows just the general failure line.
        qCWarning(lcServerAccess).noquote() << "SetReductionNumbering failed:" << e.what();
    }
    reason = reason.trimmed();
    // A reason that merely repeats the general text is dropped, so it is not shown twice.
    UserMessages().ShowError(reason.isEmpty() || reason == failure ? failure : failure + QStringLiteral("\n") + reason);
    return false;
}

bool TFarePriceReductionNumberingObjectFromJSON::DelNumbering(int aId)
{
    return DelObject(ClassPath(), aId);
}
