/*
 * Loads, saves and deletes print-out types through the REST calls of the base class. Loading turns
 * the reply text into an object with CreateFromJSON and copies it into a fresh one, so an empty
 * reply gives back that fresh object. A failed or unreadable load raises, while saving folds its
 * failed replies into the number 0.
 */
#include "reports/model/ApplicationPrintOutTypeObjectFromJSON.h"

#include "core/rest/ServerLog.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"

#include <QJsonDocument>

std::unique_ptr<TApplicationPrintOutTypeAttachment>
TApplicationPrintOutTypeAttachmentObjectFromJSON::GeTApplicationPrintOutTypeAttachment(int aId)
{
    std::unique_ptr<TApplicationPrintOutTypeAttachment> result = Create<TApplicationPrintOutTypeAttachment>();
    const QString text = GetObject(TApplicationPrintOutTypeAttachment::ClassPath(), aId);
    // An unreachable server or a refusal is not a type without a layout: the clerk reads why.
    if (!LastOutcome().Succeeded() && LastOutcome().Kind() != TRestOutcome::Empty)
        RaiseServerFailure(LastOutcome());
    if (text.isEmpty())
        return result;
    std::unique_ptr<TApplicationPrintOutTypeAttachment> read;
    try {
        read = TApplicationPrintOutTypeAttachment::CreateFromJSON(text);
    } catch (const std::exception &e) {
        // The parser's detail goes to the log, and the exception carries just the number: type 7
        // gives a message ending in "typ wydruku 7."
        qCWarning(lcServerAccess).noquote() << "print-out type" << aId << "unreadable:" << e.what();
        throw Exception(QStringLiteral("Serwer przysłał nieczytelny typ wydruku %1.").arg(aId));
    }
    result->Assign(read.get());
    return result;
}

qint64 TApplicationPrintOutTypeAttachmentObjectFromJSON::SeTApplicationPrintOutTypeAttachment(
    const TApplicationPrintOutTypeAttachment &aObject)
{
    const QJsonObject body = aObject.SaveToJSON();
    const std::optional<QString> reply =
        PostCatching(QStringLiteral("SetApplicationPrintOutTypeAttachment"),
                     QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    // No reply, an envelope that yields no element and an element that gives no integer all end in
    // the same 0.
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    if (!element)
        return 0;
    return ElementAsInteger(*element).value_or(0);
}

bool TApplicationPrintOutTypeAttachmentObjectFromJSON::DelApplicationPrintOutType(int aId)
{
    return DelObject(TApplicationPrintOutTypeAttachment::ClassPath(), aId);
}
