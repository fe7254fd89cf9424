/*
 * Wires the residents' part of the server into a host: the person tables, the projection that
 * turns stored person objects into rows, and the procedures that read them. The list itself is
 * answered by the resident view; here its query text is only built for a given parameter text.
 * Another function writes details straight into a person's row.
 */
#include "server/methods/ResidentsAndCompanies.h"

#include "server/lists/PagedList.h"
#include "server/methods/ApplicationDiff.h"
#include "server/methods/CardList.h"
#include "server/methods/DriverStreets.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PersonDocumentFiles.h"
#include "server/methods/PersonGroups.h"
#include "server/methods/PersonRecords.h"
#include "server/methods/PersonTypeConfig.h"
#include "server/methods/ReductionAssignment.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentView.h"
#include "server/store/PersonSchema.h"

#include <QDateTime>
#include <QJsonArray>

// The persons the program stores are object JSON ("Person.TPerson"); the list pages through a
// table kept in step with them, so that paging, sorting and counting run in SQL on indexes.

namespace server {

namespace {

const QString PersonObjectClass = QStringLiteral("Person.TPerson");
// Must stay the name registerResidentView adds its page procedure under, because registerResidents
// looks it up to tell whether it has already run.
const QString PersonsListProcedure = QStringLiteral("PLAN_paginationCityPersonSelectAll");

} // namespace

SqlFragment residentsListQuery(const QString &paramText)
{
    // The day counts stay 0 here, whereas the procedure reads them from set 306; they are bound
    // values, so the SQL text is the same.
    ResidentViewClock clock;
    clock.nowMs = QDateTime::currentMSecsSinceEpoch();
    return residentViewQuery(paramText, clock);
}

void putPersonDetails(MethodHost &server, qint64 id, const PersonDetails &details)
{
    // All nine columns are overwritten, so an empty field clears what was stored; an empty created
    // becomes NULL, and an unknown id changes nothing.
    server.database().query(
        QStringLiteral("UPDATE persons SET pesel = ?1, email = ?2, address = ?3, place = ?4, mail_address = ?5,"
                       " mail_place = ?6, status_www = ?7, created = ?8, user_name = ?9 WHERE id = ?10"),
        {details.pesel, details.email, details.address, details.place, details.mailAddress, details.mailPlace,
         details.statusWww, details.created.isEmpty() ? SqlValue() : SqlValue(details.created), details.userName, id});
}

void registerResidents(MethodHost &server)
{
    if (server.procedures().handler(PersonsListProcedure))
        return;
    createPersonSchema(server.database());
    mendPlaceNames(server.database());
    server.objects().setProjection(PersonObjectClass, {&storePersonRow, &removePersonRows});
    registerPersonRecords(server);
    registerPersonDocumentFiles(server);
    registerResidentView(server);
    registerDriverStreetMethods(server);
    registerApplicationDiff(server);
    registerPersonTypeConfig(server);
    registerPersonGroupMethods(server);
    registerReductionAssignmentMethods(server);
    // The card list shows the residents who hold the cards.
    registerCardList(server);
}

} // namespace server
