/*
 * Turns a card assignment into object JSON and back. Reading fills the record's own properties
 * from the text first, then builds a temporary card from its first sub-item and copies that into
 * the card the record already owns.
 */
#include "cards/model/EmCardJSONHelper.h"

#include "cards/model/EmCard.h"
#include "core/util/JSONFieldReader.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonObject>

QString TEmCardXPassanger::ToJSON() const
{
    // As a card is sent: sub-items and persistents kept; data module, actions, lists and owner out.
    return ToJsonStr(TJSONPrepareOptions{false, false, true, true, true, true});
}

void TEmCardXPassanger::FillFromJSON(const QString &aText)
{
    const QJsonObject json = ParseJsonObjectText(aText, ClassName());
    FromJsonObject(json);
    // A missing key, a value that is no array and an empty array all yield an undefined element,
    // so the one isObject test covers them.
    const QJsonValue element = json.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(0);
    if (!element.isObject())
        throw EConvertError(
            QStringLiteral("Niepoprawny JSON obiektu %1: brak karty w \"fDatabaseItemProperties\"").arg(ClassName()));
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->FromJsonObject(element.toObject());
    // Taken before the owner and data module are set and put back after them, so neither setter
    // can alter the flag.
    const bool changed = card->Changed();
    card->SetOwner(this);
    card->SetdmMain(dmMain());
    card->SetChanged(changed);
    EMcard()->Assign(card.get());
}

std::unique_ptr<TEmCardXPassanger> TEmCardXPassanger::CreateFromJSON(const QString &aText)
{
    std::unique_ptr<TEmCardXPassanger> record = Create<TEmCardXPassanger>();
    record->FillFromJSON(aText);
    return record;
}
