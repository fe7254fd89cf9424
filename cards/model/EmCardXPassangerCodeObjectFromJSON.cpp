/*
 * Fetches, saves and deletes pool codes over REST, turning the server's object JSON into a code
 * and a code into compact JSON for the post.
 */
#include "cards/model/EmCardXPassangerCodeObjectFromJSON.h"

#include "cards/model/EmCardXPassangerCode.h"

#include <QJsonDocument>

namespace {

// What a code's save carries: no data module, actions, lists or owner.
constexpr TJSONPrepareOptions CodePrepare{false, false, true, true, true, true};

} // namespace

std::unique_ptr<TEmCardXPassangerCode> TEmCardXPassangerCodeObjectFromJSON::GetEmCardXPassangerCode(int aId)
{
    return TEmCardXPassangerCode::CreateFromJSON(GetObject(ClassPath(), aId));
}

qint64 TEmCardXPassangerCodeObjectFromJSON::SetEmCardXPassangerCode(const TEmCardXPassangerCode &aObject)
{
    const QString body =
        QString::fromUtf8(QJsonDocument(aObject.ToJsonObject(CodePrepare)).toJson(QJsonDocument::Compact));
    const std::optional<QString> reply = PostCatching(QStringLiteral("SetEmCardXPassangerCode"), body);
    // A failed post leaves no reply, so no envelope is read. That, an envelope without an element
    // and an element that is no integer all end as 0.
    const std::optional<QJsonValue> element = reply ? ReadEnvelope(*reply) : std::nullopt;
    if (!element)
        return 0;
    return ElementAsInteger(*element).value_or(0);
}

bool TEmCardXPassangerCodeObjectFromJSON::DelEmCardXPassangerCode(int aId)
{
    return DelObject(ClassPath(), aId);
}
