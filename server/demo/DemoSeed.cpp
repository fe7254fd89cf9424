#include "server/demo/DemoSeed.h"

#include "server/methods/BasicParams.h"
#include "server/methods/Calendar.h"
#include "server/demo/DemoApplicationDiff.h"
#include "server/demo/DemoApplicants.h"
#include "server/demo/DemoAttachments.h"
#include "server/demo/DemoBuses.h"
#include "server/demo/DemoCardList.h"
#include "server/demo/DemoCards.h"
#include "server/demo/DemoCompanyEditor.h"
#include "server/demo/DemoCompanyRecords.h"
#include "server/demo/DemoCompanyTree.h"
#include "server/demo/DemoDeskViews.h"
#include "server/demo/DemoDevices.h"
#include "server/demo/DemoFareReductions.h"
#include "server/demo/DemoFormTemplates.h"
#include "server/demo/DemoMessageTemplates.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/demo/DemoReportDefs.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPeople.h"
#include "server/demo/DemoPersonDocuments.h"
#include "server/demo/DemoPersonGroups.h"
#include "server/demo/DemoPersonRecords.h"
#include "server/demo/DemoPersonTabs.h"
#include "server/demo/DemoPersonTypeConfig.h"
#include "server/demo/DemoReductionEditor.h"
#include "server/demo/DemoReductionLists.h"
#include "server/demo/DemoReductionNumbering.h"
#include "server/demo/DemoResidentView.h"
#include "server/demo/DemoRoads.h"
#include "server/demo/DemoTerritory.h"
#include "server/demo/DemoWebRegistrations.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "server/http/Server.h"

namespace server {

namespace {

// What the "Dane urzędu" screen shows of the demo office; a database made before these fields
// existed gets them too, one whose office data were edited keeps its own.
bool seedOwnerCompanyDetails(Database &db)
{
    return db.change(QStringLiteral("UPDATE companies SET short_name = ?1, nip = ?2, regon = ?3, email = ?4, www = ?5,"
                                    " phone1 = ?6, city = ?7 WHERE is_owner = 1 AND nip = '' AND regon = ''"),
                     {QStringLiteral("UG Demonstracyjna"), QStringLiteral("9512345675"), QStringLiteral("012345675"),
                      QStringLiteral("sekretariat@gmina-demo.pl"), QStringLiteral("www.gmina-demo.pl"),
                      QStringLiteral("22 123 45 67"), QStringLiteral("Demonstracyjna Wola")}) > 0;
}

} // namespace

void registerDemoProcedures(Server &server)
{
    registerResidentsAndCompanies(server);
}

// The office, its users, people, parameters and dictionaries.
static bool seedDemoRecords(Server &server)
{
    // The entries the program knows by id come before any other dictionary entry is numbered.
    const bool addressTypesSeeded = seedDemoCompanyAddressTypes(server);
    const bool idsSeeded = seedDemoDocumentTypeIds(server) || addressTypesSeeded;
    // Also for a demo database made before the parameter sets and dictionaries existed.
    const bool generalSetsSeeded = seedLpcParameterDemo(server);
    const bool parametersSeeded = seedLpcParameterSetsDemo(server) || generalSetsSeeded;
    const bool reductionsSeeded = seedDemoFareReductions(server);
    const bool dictionariesSeeded = seedBasicParamDemo(server) || reductionsSeeded || idsSeeded;
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM companies"))) > 0) {
        const bool officeSeeded = seedOwnerCompanyDetails(db);
        const bool peopleSeeded = seedDemoPeople(server);
        const bool attachmentsSeeded = seedDemoAttachments(server);
        return peopleSeeded || attachmentsSeeded || parametersSeeded || dictionariesSeeded || officeSeeded;
    }
    db.exec(QStringLiteral("BEGIN"));
    const qint64 companyId =
        db.insert(QStringLiteral("INSERT INTO companies (code, name, is_owner) VALUES (?1, ?2, 1)"),
                  {DemoAccount::CompanyCode, DemoAccount::CompanyName});
    seedOwnerCompanyDetails(db);
    if (isNull(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login})))
        server.addUser(DemoAccount::Login, DemoAccount::Password, QStringLiteral("Administrator"), companyId);
    db.exec(QStringLiteral("COMMIT"));
    seedDemoPeople(server);
    seedDemoAttachments(server);
    return true;
}

bool seedDemoDatabase(Server &server)
{
    bool recordsSeeded = seedDemoRecords(server);
    // What the residents hold, once they are there.
    recordsSeeded = seedDemoPersonRecords(server) || recordsSeeded;
    // Not told as a seeding: the records were there.
    mendDemoPersonRecordDays(server);
    recordsSeeded = seedDemoPersonGroups(server) || recordsSeeded;
    recordsSeeded = seedDemoCards(server) || recordsSeeded;
    // The territory after the residents, whose addresses lie in its places.
    const bool territorySeeded = seedDemoTerritory(server);
    // The resident list's attributes, online applications and streets after both.
    const bool residentViewSeeded = seedDemoResidentView(server);
    // What the applications for a change of personal data ask for, after the applications.
    const bool applicationDiffSeeded = seedDemoApplicationDiff(server);
    const bool personTypesSeeded = seedDemoPersonTypeConfig(server);
    const bool deskSeeded = seedDemoDeskViews(server);
    // The card list's own cards and pick-up places after the residents' cards and the territory.
    const bool cardListSeeded = seedDemoCardList(server);
    // The companies' entries, dictionaries, driving schools and units, after the territory.
    const bool companyRecordsSeeded = seedDemoCompanyRecords(server);
    recordsSeeded = seedDemoCompanyEditor(server) || recordsSeeded;
    // The partner firms' branches and cash desks, after the companies' records.
    const bool companyTreeSeeded = seedDemoCompanyTree(server);
    // The web portal's registrations of the residents; the reductions' versions and numbers.
    const bool webRegistrationsSeeded = seedDemoWebRegistrations(server);
    const bool reductionListsSeeded = seedDemoReductionLists(server);
    // The commercial group and its reduction with several versions, after the reductions' lists.
    const bool reductionEditorSeeded = seedDemoReductionEditor(server);
    // The reductions' order after the reductions and the office, whose version of one it holds.
    const bool numberingSeeded = seedDemoReductionNumbering(server);
    // The messages sent to residents and an applicant with residents, after the residents' cards.
    const bool personTabsSeeded = seedDemoPersonTabs(server);
    // The forms and applications the residents' groups receive, made by the demo itself.
    const bool formsSeeded = seedDemoFormTemplates(server);
    // Applicants made from residents, after the applicant the messages' tabs show.
    const bool applicantsSeeded = seedDemoApplicants(server);
    // The document types and the residents' and applicants' further documents, after the applicants.
    const bool documentsSeeded = seedDemoPersonDocuments(server);
    // The print-out types with the card faces' and the confirmation's layouts built here.
    const bool printOutTypesSeeded = seedDemoPrintOutTypes(server);
    // The ride designations with their versions and periods, on the calendar the server keeps.
    const bool designationsSeeded = !seedDemoRideDesignations(server).isEmpty();
    const bool messageTemplatesSeeded = seedDemoMessageTemplates(server);
    // The resident letters' report definitions with their layouts built here.
    const bool reportDefsSeeded = seedDemoReportDefs(server);
    // The transport companies' vehicles, after the companies.
    const bool busesSeeded = seedDemoBuses(server);
    // The partner firms' devices in their groups, after the firms, the document types and the
    // reductions' order their groups accept.
    const bool devicesSeeded = seedDemoDevices(server);
    // Roads and road points around the places, last: their dictionary entries take no id that an
    // earlier seed gives an entry of its own.
    const bool roadsSeeded = seedDemoRoads(server);
    return designationsSeeded || printOutTypesSeeded || reportDefsSeeded || recordsSeeded || territorySeeded ||
           residentViewSeeded || applicationDiffSeeded || personTypesSeeded || deskSeeded || cardListSeeded ||
           companyRecordsSeeded || companyTreeSeeded || webRegistrationsSeeded || reductionListsSeeded ||
           reductionEditorSeeded || numberingSeeded || personTabsSeeded || formsSeeded || applicantsSeeded ||
           documentsSeeded || messageTemplatesSeeded || busesSeeded || devicesSeeded || roadsSeeded;
}

} // namespace server
