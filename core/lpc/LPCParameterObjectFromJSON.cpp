#include "core/lpc/LPCParameterObjectFromJSON.h"

#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCParameterJSONHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// What the server keeps of a record: sub-items and the owner stay, everything else that is not
// data (persistents, lists, actions, the data module) is dropped.
constexpr TJSONPrepareOptions LPCParameterPrepare{false, true, true, true, true, false};

} // namespace

QString LPCParameterClassText()
{
    return TLPCParameter::StaticClass().QualifiedName();
}

std::unique_ptr<TLPCParameter> TLPCParameterObjectFromJSON::GetLPCParameter(int aId)
{
    std::unique_ptr<TLPCParameter> result = Create<TLPCParameter>();
    const QString reply = GetObject(LPCParameterClassText(), aId);
    // The server answers a record it has not got with an empty text in the envelope; no reply, an
    // error status or a reply without an envelope is a failure, never an absent record.
    if (!LastOutcome().Succeeded())
        RaiseServerFailure(LastOutcome());
    if (!reply.isEmpty()) {
        const std::unique_ptr<TLPCParameter> fetched = TLPCParameterJSONHelper::CreateFromJSON(reply);
        result->Assign(fetched.get());
    }
    return result;
}

int TLPCParameterObjectFromJSON::SetLPCParameter(const TLPCParameter &aObject)
{
    // The JSON of a prepared copy: the caller's record keeps its actions and can be saved again.
    const QJsonObject body{{QStringLiteral("LPCParameter"), aObject.ToJsonObject(LPCParameterPrepare)}};
    const QString reply = Update(QStringLiteral("SetLPCParameter"),
                                 QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const std::optional<QJsonValue> element = ReadEnvelope(reply);
    const std::optional<qint64> id = element ? ElementAsInteger(*element) : std::nullopt;
    if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(*id);
}

bool TLPCParameterObjectFromJSON::DelLPCParameter(int aId)
{
    return DelObject(LPCParameterClassText(), aId);
}
