#pragma once

#include "core/objects/AutoDatabaseItem.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TBaseLPCParameters;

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

    // The set kept parsed from aDocument (see LoadSharedLPCParameters); none when the set kept was
    // parsed from another document or none is kept. Never copied with the record.
    std::shared_ptr<const TBaseLPCParameters> ParsedSet(const QString &aDocument) const
    {
        return aDocument == FParsedFrom ? FParsedSet : nullptr;
    }
    void KeepParsedSet(const QString &aDocument, std::shared_ptr<const TBaseLPCParameters> aSet)
    {
        FParsedFrom = aDocument;
        FParsedSet = std::move(aSet);
    }

protected:
    TLPCParameter() = default;
    void CreateDBActions() override;

private:
    QString FParsedFrom;
    std::shared_ptr<const TBaseLPCParameters> FParsedSet;
};

// The process-wide parameter cache, owned by the global objects (nullptr before they exist and
// after they are freed). GUI thread only.
TDatabaseItemList *LPCParameterCache();
void SetLPCParameterCache(std::unique_ptr<TDatabaseItemList> aCache);
// The cached record of that Id; nullptr when there is none.
TLPCParameter *FindLPCParameter(int AId);
// The cached record with AItem's Id when there is one (AItem is then freed); otherwise the cache
// takes AItem over. Without a cache AItem stays with the caller and is answered.
TLPCParameter *AddOrReuseLPCParameter(std::unique_ptr<TLPCParameter> &AItem);
// Empties the cache and forgets the person attribute configuration kept beside it, so that the
// next load of every set and the next editor ask the server.
void ClearLPCParameterCache();
// The person attribute configuration (residents' TPersonAttributeConfig), an office setting the
// session keeps beside the parameter sets: null before its first read, after
// ClearLPCParameterCache and after a log-off. GUI thread only.
std::shared_ptr<const TBasicPersistent> SessionPersonAttributeConfig();
void SetSessionPersonAttributeConfig(std::shared_ptr<const TBasicPersistent> aConfig);

void RegisterLPCParameterClasses();
