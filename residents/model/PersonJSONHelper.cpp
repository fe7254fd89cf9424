/*
 * Builds a person from JSON text in a fixed order: FromJsonObject fills the base fields, the saved
 * counts follow, and the ids just read decide which sub-items are copied. Place, residence place
 * and group each have their own try block, so a failure clears that one alone and the rest of the
 * person is kept.
 */
#include "residents/model/PersonJSONHelper.h"

#include "core/util/JSONFieldReader.h"
#include "residents/model/PersonGroup.h"
#include "territory/model/TerritorialDivision.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A missing key, a number sent as text and a fraction such as 2.5 all give 0.
int CountOf(const QJsonObject &aJson, const char *aKey)
{
    const QJsonValue value = aJson.value(QLatin1String(aKey));
    return value.isDouble() ? value.toInt() : 0;
}

// A missing array, an index past its end and a null element all end as an empty text, because
// QJsonArray::at answers an undefined value out of range.
QString SubItemText(const QJsonObject &aJson, int aIndex)
{
    const QJsonValue element = aJson.value(QStringLiteral("fDatabaseItemProperties")).toArray().at(aIndex);
    if (!element.isObject())
        return {};
    return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

std::unique_ptr<TPerson> TPerson::CreateFromJSON(const QString &aText)
{
    std::unique_ptr<TPerson> person = Create<TPerson>();
    const QJsonObject json = ParseJsonObjectText(aText, person->ClassName());
    person->FromJsonObject(json);
    person->fSavedDocumentsCount = CountOf(json, "fSavedDocumentsCount");
    person->fSavedDriverActionCount = CountOf(json, "fSavedDriverActionCount");
    person->fSavedPersonGroupXDriverCount = CountOf(json, "fSavedPersonGroupXDriverCount");
    person->fSavedFarePriceReductionCount = CountOf(json, "fSavedFarePriceReductionCount");
    person->fSavedEmCardXPassangerCount = CountOf(json, "fSavedEmCardXPassangerCount");
    try {
        if (person->Place_ID() > 0)
            person->Place()->Assign(TPlace::CreateFromJSON(SubItemText(json, itemPlace)).get());
    } catch (const std::exception &) {
        person->Place()->Clear();
    }
    try {
        if (person->MailPlace_ID() > 0)
            person->MailPlace()->Assign(TPlace::CreateFromJSON(SubItemText(json, itemMailPlace)).get());
    } catch (const std::exception &) {
        person->MailPlace()->Clear();
    }
    try {
        if (person->PersonGroup_ID() > 0) {
            std::unique_ptr<TPersonGroup> group = Create<TPersonGroup>();
            group->FromJsonStr(SubItemText(json, itemPersonGroup));
            person->PersonGroup()->Assign(group.get());
            // The copied group is what the server holds, so it must not count as an edit.
            person->PersonGroup()->SetChanged(false);
        }
    } catch (const std::exception &) {
        person->PersonGroup()->Clear();
    }
    return person;
}
