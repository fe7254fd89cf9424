/*
 * Carries cards and card assignments between their objects and the server's REST methods. Reads
 * fetch an object's text and build a new item from it, and writes post the object's JSON and
 * interpret the reply. The two writes report failure differently: the card's hands the reason back
 * to its caller, while the assignment's shows it to the user itself. After a failed card write the
 * reason depends on LastOutcome, so it has to be read before another call is made.
 */
#include "cards/model/EmCardObjectFromJSON.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/rest/ServerLog.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpExceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QString TEmCardObjectFromJSON::ClassPath = QStringLiteral("EmCards.TEmCard");
const QString TEmCardXPassangerObjectFromJSON::ClassPath = QStringLiteral("EmCardXPassanger.TEmCardXPassanger");

namespace {

// A new item of class T built by aFill from an object text; nullptr for an empty or unreadable one.
template <class T, class F> std::unique_ptr<T> ItemFromText(const QString &aText, const QString &aWhat, F aFill)
{
    if (aText.isEmpty())
        return nullptr;
    // Covers only the building of the item. The text is fetched while the arguments are evaluated,
    // so an exception from that call is not caught here.
    try {
        return aFill(aText);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aWhat << "unreadable:" << e.what();
        return nullptr;
    }
}

// The server refuses a record it cannot take with 400 and its reason as {"error": text}; any other
// failure is told by what became of the call.
QString RefusalText(const EIdHTTPProtocolException &aError, const TServerOutcome &aOutcome)
{
    constexpr int Refused = 400;
    if (aError.ErrorCode() == Refused) {
        const QString reason = ServerErrorReason(aError.ErrorMessage());
        // A 400 without a usable reason falls through to the general failure text.
        if (!reason.isEmpty())
            return reason;
    }
    return ServerFailureText(aOutcome);
}

} // namespace

std::unique_ptr<TEmCard> TEmCardObjectFromJSON::GetEmCard(int aId)
{
    return ItemFromText<TEmCard>(GetObject(ClassPath, aId), ClassPath, [](const QString &aText) {
        std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->FromJsonStr(aText);
        return card;
    });
}

qint64 TEmCardObjectFromJSON::SetEmCard(const TEmCard &aObject, QString *aFailure)
{
    // The same options as TEmCardXPassanger::ToJSON, so a card has one form whether sent alone or
    // inside an assignment.
    const QString body = aObject.ToJsonStr(TJSONPrepareOptions{false, false, true, true, true, true});
    QString failure;
    qint64 id = -1;
    try {
        const QString reply = Update(QStringLiteral("SetObject/") + EncodePathArgument(ClassPath), body);
        const std::optional<QJsonValue> element = ReadEnvelope(reply);
        // A missing envelope and an element that is no integer both become -1 and so share the
        // failure path with an id of 0.
        id = element ? ElementAsInteger(*element).value_or(-1) : -1;
        // The call itself may have succeeded although no id came back; its outcome is then changed
        // to NotAnEnvelope so that the text does not describe a success.
        if (id <= 0)
            failure = ServerFailureText(LastOutcome().Succeeded() ? LastOutcome().WithKind(TRestOutcome::NotAnEnvelope)
                                                                  : LastOutcome());
    } catch (const EIdHTTPProtocolException &e) {
        // This handler stands before the general one because only a protocol error carries the
        // server's answer that RefusalText reads.
        failure = RefusalText(e, LastOutcome());
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "card write failed:" << e.what();
        failure = ServerFailureText(LastOutcome().Succeeded() ? TServerOutcome(TRestOutcome::TransportFailure)
                                                              : LastOutcome());
    }
    if (aFailure)
        *aFailure = id > 0 ? QString() : failure;
    // An answer of 0 is turned into -1 too, so callers meet a single failure value.
    return id > 0 ? id : -1;
}

bool TEmCardObjectFromJSON::DelEmCard(int aId)
{
    return DelObject(ClassPath, aId);
}

std::unique_ptr<TEmCardXPassanger> TEmCardXPassangerObjectFromJSON::GetEmCardXPassanger(int aId)
{
    return ItemFromText<TEmCardXPassanger>(GetObject(ClassPath, aId), ClassPath, [](const QString &aText) {
        return TEmCardXPassanger::CreateFromJSON(aText);
    });
}

QString TEmCardXPassangerObjectFromJSON::SetEmCardXPassanger(const TEmCardXPassanger &aObject)
{
    // Stays the message when the reply is readable but holds neither an object nor a string, or
    // when an exception brings no text for the user.
    QString failure = QStringLiteral("Nieudana próba zapisu!");
    try {
        const QString reply = Update(QStringLiteral("SetEmCardXPassanger"), aObject.ToJSON());
        // An unparsable reply gives an empty document and finally an undefined element, which
        // passes both tests below and ends in the error message.
        const QJsonValue element =
            QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("result")).toArray().at(0);
        if (element.isObject())
            return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
        if (element.isString())
            return element.toString();
    } catch (const Exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetEmCardXPassanger failed:" << e.Message();
        if (!e.Message().isEmpty())
            failure = e.Message();
    } catch (const std::exception &e) {
        // The text of a plain std::exception goes to the log only; the user sees the general
        // message.
        qCWarning(lcServerAccess).noquote() << "SetEmCardXPassanger failed:" << e.what();
    }
    UserMessages().ShowError(failure);
    return QStringLiteral("{}");
}

bool TEmCardXPassangerObjectFromJSON::DelEmCardXPassanger(int aId)
{
    return DelObject(ClassPath, aId);
}
