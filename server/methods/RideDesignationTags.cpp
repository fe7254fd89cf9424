#include "server/methods/RideDesignationTags.h"

#include "server/base/ServerError.h"
#include "server/methods/CalendarMethods.h"

// The tag checks: a tag is the designation's symbol within its company.

namespace server::rideDesignations {

namespace {

// The other designations that carry a tag, letter case aside: those of one company (0: without a
// company), or with `general` all without one; the tag checks and the save decide by it alike.
SqlResult designationsTagged(Database &db, const QString &tag, qint64 id, qint64 companyId, bool general)
{
    return db.query(QStringLiteral("SELECT id, name FROM tt_ride_designations WHERE tag = ?1 COLLATE NOCASE"
                                   " AND id <> ?2 AND %1 ORDER BY id")
                        .arg(general ? QStringLiteral("company_id <= 0") : QStringLiteral("company_id = ?3")),
                    general ? QList<SqlValue>{tag, id} : QList<SqlValue>{tag, id, companyId});
}

} // namespace

qint64 tagTaken(const ProcCall &call, bool withCompany)
{
    const QString tag = call.params.text(QStringLiteral("tag")).trimmed();
    const qint64 id = calParam(call, "id", false);
    return designationsTagged(call.db, tag, id, withCompany ? calParam(call, "company_id", false) : 0, !withCompany)
        .Rows.size();
}

// A tag is the designation's symbol within its company: a save that gives a designation the tag
// another of the same company carries is refused. A designation stored so already (or a preview
// copy, company -1) keeps saving as long as it keeps its tag and company.
void refuseTakenTag(Database &db, const RideDesignationSave &save, bool stored)
{
    const QString tag = save.designationTag.trimmed();
    if (tag.isEmpty() || save.companyId < 0)
        return;
    if (stored) {
        const SqlResult before =
            db.query(QStringLiteral("SELECT tag, company_id FROM tt_ride_designations WHERE id = ?1"), {save.id});
        if (!before.Rows.isEmpty() && toInt64(before.Rows.first().at(1)) == save.companyId &&
            toText(before.Rows.first().at(0)).trimmed().compare(tag, Qt::CaseInsensitive) == 0)
            return;
    }
    const SqlResult others = designationsTagged(db, tag, save.id, save.companyId, false);
    if (others.Rows.isEmpty())
        return;
    throw ServerError(400, "Bad Request",
                      QStringLiteral("Symbol \"%1\" ma już inne oznaczenie %2: \"%3\". Oznaczenie nie zostało"
                                     " zapisane.")
                          .arg(tag, save.companyId > 0 ? QStringLiteral("tej firmy") : QStringLiteral("bez firmy"),
                               toText(others.Rows.first().at(1))));
}

} // namespace server::rideDesignations
