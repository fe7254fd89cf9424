/*
 * Builds an LPC parameter record from its object JSON. The text overload parses to an object and
 * passes it to the object overload, which creates the record and has LoadFromJSON fill it.
 * LoadFromJSON works in two passes, first reading, then setting.
 */
#include "core/lpc/LPCParameterJSONHelper.h"

#include "core/util/JSONFieldReader.h"
#include "core/lpc/LPCParameterClasses.h"

std::unique_ptr<TLPCParameter> TLPCParameterJSONHelper::CreateFromJSON(const QString &AJSON)
{
    return CreateFromJSON(ParseJsonObjectText(AJSON, QStringLiteral("TLPCParameter")));
}

std::unique_ptr<TLPCParameter> TLPCParameterJSONHelper::CreateFromJSON(const QJsonObject &AJSON)
{
    std::unique_ptr<TLPCParameter> parameter = Create<TLPCParameter>();
    LoadFromJSON(*parameter, AJSON);
    return parameter;
}

void TLPCParameterJSONHelper::LoadFromJSON(TLPCParameter &AParameter, const QJsonObject &AJSON)
{
    const TJSONFieldReader r(AJSON, AParameter.ClassName());
    const QString stringsKey = QStringLiteral("fStringProperties");
    const QJsonArray strings = r.Array(stringsKey, TLPCParameter::strCount);
    // Gives the reader the element together with its label, such as "fStringProperties[1]" for
    // Params.
    const auto stringElement = [&](int aIndex) {
        return r.ToString(strings.at(aIndex), stringsKey + QStringLiteral("[%1]").arg(aIndex));
    };
    // Every value goes into a local first: if one is missing or of the wrong type, the exception
    // leaves AParameter untouched.
    const int id = r.Integer(QStringLiteral("FId"));
    const bool deleted = r.Boolean(QStringLiteral("fToDelete"));
    const bool changed = r.Boolean(QStringLiteral("fChanged"));
    const TDateTime created = r.DateTime(QStringLiteral("FCreated"));
    const TDateTime modified = r.DateTime(QStringLiteral("FModified"));
    const QString name = stringElement(TLPCParameter::strName);
    const QString params = stringElement(TLPCParameter::strParams);

    AParameter.SetId(id);
    AParameter.SetDeleted(deleted);
    AParameter.SetCreated(created);
    AParameter.SetModified(modified);
    AParameter.SetName(name);
    AParameter.SetParams(params);
    // Set last, so that the flag ends as the JSON has it, whatever the setters above do to it.
    AParameter.SetChanged(changed);
}
