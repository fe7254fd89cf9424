#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The module catalogue document: per company code, per application, the tree of modules shown
// in the privilege editor. A module with a tag above 0 grants the privilege of that tag; 0 or
// less marks a grouping entry. Sent by the server's "ModuleCatalogue" method as
//   {"Companies":[{"CompanyCode":"X","Applications":[{"Id":9,"Modules":[
//       {"Name":"...","Tag":43000,"Modules":[...]}]}]}]}
struct TModuleEntry
{
    QString Name;
    int Tag = 0;
    std::vector<TModuleEntry> Modules;
};

struct TApplicationEntry
{
    int Id = 0;
    std::vector<TModuleEntry> Modules;
};

struct TCompanyEntry
{
    QString CompanyCode;
    std::vector<TApplicationEntry> Applications;
};

class TModuleCatalogue
{
public:
    std::vector<TCompanyEntry> Companies;

    // nullopt for text that is not such a document (wrong types, nesting deeper than 32 levels).
    static std::optional<TModuleCatalogue> FromJson(const QByteArray &aJson);
    // The first company entry with that code, within it the first application with that id.
    const TApplicationEntry *FindApplication(const QString &aCompanyCode, int aApplicationId) const;
};

// The document of the last login (empty before the first one).
const TModuleCatalogue &ModuleCatalogue();
void SetModuleCatalogue(TModuleCatalogue aCatalogue);
// GET "ModuleCatalogue" as the current user; on success the kept document is replaced.
bool LoadModuleCatalogue();
