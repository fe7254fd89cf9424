#pragma once

#include "server/lists/ListColumns.h"

#include <QString>

namespace server {

class MethodHost;

// The residents and companies as the program's lists and pick lists read them. Stored procedures
// (schema "dbo"; parameters in any of the client's joinings, names without regard to case):
//
//   "PLAN_paginationCityPersonSelectAll": the persons (residents, applicants, users' own person
//     records), one page of the resident view (ResidentView.h, its columns and flags). This form
//     of the request: keys "@PersonType_ID" (60 residents; 0 or none: every type), "@Company_ID"
//     (0 or none: any company) and the paging keys below. Default order: LastName.
//   "LPC_paginationCompanySelectAllByType" and "LPC_Company_SelectAllByType": the companies of a
//     type, one page. Columns: ID, Name, ShortName, CompanyCode, NIP, City, CompanyType_ID,
//     CompanyReg_ID, Deleted, and the pick lists' names CompanyName (Name), DocumentNumber
//     (CompanyCode) and PLACE (City). Keys: "@CompanyType_ID" (0 or none: every type),
//     "@LicenceCompany_ID" (the company they are registered under, CompanyReg_ID; 0 or none: any)
//     and the paging keys. Default order: Name.
//   "ADMIN_CompanySelectAllWithoutHistory": every company as the plain company pick list shows
//     and filters it locally, not paged unless asked (the paging keys apply). Columns: ID,
//     CompanyName, ShortName, INUMBER, PROVINCE, PROVINCE_ID, PLACE, NIP, CompanyCode,
//     CompanyType_ID, CompanyReg_ID, Deleted, HasLine (1: it runs bus lines), CompanyParent_ID,
//     CompanyParent_Name (the company it is a branch of). Default order: CompanyName.
//
//   Paging keys (a request such as "@rowfrom=21|@rowto=40|@sortby=LastName DESC|@filter=...|
//   @search=..."): "@rowfrom"/"@rowto" 1-based inclusive, -1/-1 or none for every row;
//   "@sortby" a column with " DESC" or " ASC", more separated by commas; "@filter" the grid's
//   filter text over the list's columns (FilterParser.h); "@search" a text looked for in the
//   first sort column (in the list's name columns without "@sortby"), a text with "%" being a
//   LIKE pattern of its own; "@countonly=1" answers one row, column "RecordCount", with the
//   number of rows the same keys select. A filter or sort the server cannot read, an unknown
//   column or a text over 10 KB is answered 400 with a Polish reason, never with rows.
//   Who may ask: holders of "Mieszkańcy" (43001) for all three lists, holders of "Firmy" (43016)
//   for the company lists.
//
//   "ADMIN_CompanyNameFromId" ("@Id"): the company's name, empty when there is none.
//   "ADMIN_CompanyIdFromCompanyCode" ("@CompanyCode", "@CompanyTypeId", 0: any type): the id of
//     the company with that code, "0" when there is none.
//
// The fare reductions of the reduction pick list are the card office's (CardOffice.h).
//
// Objects: "GetObject/Person.TPerson/<id>" answers the stored person (the persons list is kept in
// step with the stored person objects; saving a person keeps its PersonDetails);
// "GetObject/Companies.TCustomCompany/<id>" and "Companies.TCompany" answer the company row as object JSON (twenty
// strings: 0 the name, 1 the short name, 3 the code, 5 NIP, 6 REGON, 7 KRS, 8 e-mail, 9 www, 10 the first phone;
// the others empty); "SetObject" of those classes writes the same strings back (a new company with FId 0; an empty
// code keeps the stored one; a company without a name is refused). Saving: holders of "Firmy" (43016) any company,
// holders of "Dane urzędu" (43015) the owner company.
//
// Idempotent per server.
void registerResidentsAndCompanies(MethodHost &server);

// The SQL "PLAN_paginationCityPersonSelectAll" runs for a parameter text, to run the very same
// statement elsewhere (the paging benchmark runs it straight on the database file).
SqlFragment residentsListQuery(const QString &paramText);

// What the persons list shows of a person beyond the person object: PESEL, e-mail, the registered
// and the mail address, the state of the web account, when and by whom the record was made.
struct PersonDetails
{
    QString pesel;
    QString email;
    QString address;
    QString place;
    QString mailAddress;
    QString mailPlace;
    QString statusWww;
    QString created; // "yyyy-MM-dd HH:mm:ss.zzz"
    QString userName;
};
// Stores them for the stored person `id` (a person not stored: nothing).
void putPersonDetails(MethodHost &server, qint64 id, const PersonDetails &details);

// The persons list and its projection of the stored person objects; part of the above.
void registerResidents(MethodHost &server);
// The companies list, the company lookups and the company objects; part of the above.
void registerCompanies(MethodHost &server);
// The company objects (CompanyObjects.cpp); part of registerCompanies.
void registerCompanyObjects(MethodHost &server);
// The company with its documents, addresses, web logins, managers and versions ("SetCompany", the
// company's stored procedures, "GetObject" of its entries, "DelObject" of a company, refused with
// the reason while a record of another table names it: a branch, a user of the program, a card, a
// card assignment, a ride designation, a company registered in it ...).
void registerCompanyRecords(MethodHost &server);
// The company editor's own questions (CompanyEditorProcedures.cpp): "ADMIN_CompanyAddress_CanDelAddress"
// ("@Address_ID": "Cnt", the applications naming a pick-up address), "WWW_GetCompanyCategories"
// ("ID", "Name" of table company_partner_categories), "ADMIN_CompanyWarningType_GetAll" (ID, NAME,
// DESCRIPTION of the warning types); part of registerCompanies.
void registerCompanyEditorProcedures(MethodHost &server);

} // namespace server
