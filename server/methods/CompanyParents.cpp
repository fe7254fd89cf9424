#include "server/methods/CompanyParents.h"

#include "server/base/ServerError.h"
#include "server/store/Database.h"

#include <QSet>

namespace server {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// The level of a stored company in the tree: the level its record names, else a branch when it has
// a parent and a company when it has none.
qint64 storedHierarchy(Database &db, qint64 id)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COALESCE(NULLIF(json_extract(NULLIF(object_json, ''),"
                                            " '$.fDatabaseItemProperties[2].FId'), 0),"
                                            " CASE WHEN COALESCE(parent_id, 0) > 0 THEN 2 ELSE 1 END)"
                                            " FROM companies WHERE id = ?1"),
                             {id}));
}

bool isOfficeType(qint64 type)
{
    return type >= 5 && type <= 9;
}

} // namespace

void refuseBadCompanyParent(Database &db, qint64 id, qint64 parent, qint64 level, qint64 companyType)
{
    if (parent == 0)
        return;
    if (parent < 0)
        refuse(QStringLiteral("Niepoprawny identyfikator jednostki nadrzędnej: %1.").arg(parent));
    if (parent == id)
        refuse(QStringLiteral("Firma nie może być swoją własną jednostką nadrzędną."));
    const SqlResult found = db.query(
        QStringLiteral("SELECT name, company_master_id, company_type_id FROM companies WHERE id = ?1"), {parent});
    if (found.Rows.isEmpty() || toInt64(found.Rows.first().value(1)) > 0)
        refuse(QStringLiteral("Nie ma firmy nadrzędnej o identyfikatorze %1.").arg(parent));
    const QString parentName = toText(found.Rows.first().value(0));
    if (id > 0) {
        // Up from the parent: meeting the company means the parent is one of its own units.
        QSet<qint64> seen;
        for (qint64 up = parent; up > 0 && !seen.contains(up);
             up = toInt64(
                 db.scalar(QStringLiteral("SELECT COALESCE(parent_id, 0) FROM companies WHERE id = ?1"), {up}))) {
            if (up == id)
                refuse(QStringLiteral("Jednostka \"%1\" należy do tej firmy i nie może być jej jednostką "
                                      "nadrzędną.")
                           .arg(parentName));
            seen.insert(up);
        }
    }
    // A unit kept under the parent it had is not judged again by its level.
    if (id > 0 && toInt64(db.scalar(QStringLiteral("SELECT COALESCE(parent_id, 0) FROM companies WHERE id = ?1"),
                                    {id})) == parent)
        return;
    if (level <= 0)
        level = 2;
    const qint64 parentLevel = storedHierarchy(db, parent);
    const bool parentIsOffice = isOfficeType(toInt64(found.Rows.first().value(2)));
    const bool isOffice = isOfficeType(companyType);
    bool allowed = false;
    switch (level) {
    case 2: // a branch: under a company
        allowed = (parentLevel == 1 || parentLevel == 4) && !parentIsOffice && !isOffice;
        break;
    case 3: // a cash desk: under a company or a branch
        allowed = (parentLevel == 1 || parentLevel == 2 || parentLevel == 4) && !parentIsOffice && !isOffice;
        break;
    case 5: // an office department: under an office
        allowed = parentLevel != 2 && parentLevel != 3 && parentLevel != 5 && parentIsOffice;
        break;
    default: // a company or an office of its own
        allowed = false;
        break;
    }
    if (!allowed)
        refuse(QStringLiteral("Jednostka \"%1\" nie może być jednostką nadrzędną tej firmy: oddział "
                              "należy do firmy, kasa biletowa do firmy lub oddziału, wydział do urzędu, "
                              "a firma ani urząd nie mają jednostki nadrzędnej.")
                   .arg(parentName));
}

} // namespace server
