#pragma once

#include "core/objects/AutoDatabaseItem.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// One LPC parameter record of the server: its id is the parameter number, Params holds the
// set's lpc_config document. Read and written through TDBLPCParameterActions (table "Parameter",
// schema "LPC").
class TLPCParameter : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TLPCParameter)

public:
    enum TStringIndex
    {
        strName,
        strParams,
        strCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString Params() const { return GetStringProperty(strParams); }
    void SetParams(const QString &aValue) { SetStringProperty(strParams, aValue); }

    using TAutoDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TAutoDatabaseItem::WriteToDatabaseFromJSON;
    // Clears the record, takes the record under "LPCParameter" of AObj, assigns it and writes it.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

protected:
    TLPCParameter() = default;
    void CreateDBActions() override;
};

// The process-wide parameter cache (the owning list of the global objects), by Id.
TLPCParameter *FindLPCParameter(int AId);
// The cached record with AItem's Id when there is one (AItem is then freed); otherwise the cache
// takes AItem over. Without a cache AItem stays with the caller and is answered.
TLPCParameter *AddOrReuseLPCParameter(std::unique_ptr<TLPCParameter> &AItem);
// Empties the cache, so that the next load of every set asks the server.
void ClearLPCParameterCache();

void RegisterLPCParameterClasses();
