/*
 * Adds the group types of the demo and gives its groups a type, a description and their flags, all
 * in one transaction under the database lock. The types go in first, since the groups need their
 * new ids. It is meant to follow seedDemoPersonRecords: that one adds its groups only when there
 * are none, and would otherwise spread residents over the protected group too.
 */
#include "server/demo/DemoPersonGroups.h"

#include "server/http/Server.h"
#include "server/store/Database.h"

#include <QDateTime>

namespace server {

namespace {

struct PersonGroupTypeSeed
{
    const char *name;
    const char *description;
    bool readOnly;
};

// The order matters: PersonGroupSeed::type is an index into this table, so a new type belongs at
// the end.
const PersonGroupTypeSeed PersonGroupTypeSeeds[] = {
    {"Grupy ulgowe", "Mieszkańcy uprawnieni do tych samych ulg", false},
    {"Grupy zawodowe", "Pracownicy jednego zakładu lub urzędu", false},
    {"Grupy systemowe", "Grupy prowadzone przez system", true},
};

// Each demo group's type (by its index in PersonGroupTypeSeeds) and description, by name.
struct PersonGroupSeed
{
    // Compared with the stored name as text, so it has to match the name seeded with the
    // residents' records letter for letter.
    const char *name;
    int type;
    const char *description;
    bool topOfList;
    bool readOnly;
};

const PersonGroupSeed PersonGroupSeeds[] = {
    {"Seniorzy", 0, "Mieszkańcy powyżej 70. roku życia", false, false},
    {"Uczniowie", 0, "Uczniowie szkół podstawowych i średnich", false, false},
    {"Studenci", 0, "Studenci do 26. roku życia", false, false},
    {"Pracownicy urzędu", 1, "Pracownicy Gminy Demonstracyjnej", false, false},
    {"Wnioski do weryfikacji", 2, "Mieszkańcy, których wnioski czekają na sprawdzenie", true, true},
};

} // namespace

bool seedDemoPersonGroups(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    // One type of any origin is enough to skip everything, the groups included.
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_types"))) > 0)
        return false;
    const QString now = QDateTime::fromMSecsSinceEpoch(server.nowMs()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    Transaction together(db);
    // Holds the new ids in the order of PersonGroupTypeSeeds, which lets types.at(group.type) turn
    // an index into an id.
    QList<qint64> types;
    for (const PersonGroupTypeSeed &type : PersonGroupTypeSeeds) {
        types.append(
            db.insert(QStringLiteral("INSERT INTO person_group_types (Name, Description, ReadOnly, CREATED, MODIFIED)"
                                     " VALUES (?1, ?2, ?3, ?4, ?4)"),
                      {QString::fromUtf8(type.name), QString::fromUtf8(type.description), qint64(type.readOnly), now}));
    }
    for (const PersonGroupSeed &group : PersonGroupSeeds) {
        const QString name = QString::fromUtf8(group.name);
        // Both statements below share this list, so its order must fit the numbers ?1 to ?6 in
        // each.
        const QList<SqlValue> values{name,
                                     types.at(group.type),
                                     QString::fromUtf8(group.description),
                                     qint64(group.topOfList),
                                     qint64(group.readOnly),
                                     now};
        // Only a group without a type is changed; one that already has a type keeps its own
        // values. Seniorzy, seeded with no type, is updated here.
        db.query(QStringLiteral("UPDATE person_groups SET GroupType_ID = ?2, Description = ?3, TopOfList = ?4,"
                                " ReadOnly = ?5, MODIFIED = ?6 WHERE name = ?1 AND COALESCE(GroupType_ID, 0) = 0"),
                 values);
        // Asks for the name alone, so a group that the update left untouched is not added a second
        // time. Wnioski do weryfikacji, which the records do not seed, is normally inserted here.
        if (isNull(db.scalar(QStringLiteral("SELECT id FROM person_groups WHERE name = ?1"), {name})))
            db.query(QStringLiteral("INSERT INTO person_groups (name, GroupType_ID, Description, TopOfList, ReadOnly,"
                                    " CREATED, MODIFIED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"),
                     values);
    }
    together.commit();
    return true;
}

} // namespace server
