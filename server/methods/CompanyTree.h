#pragma once

#include "server/lists/ListColumns.h"

#include <QList>

namespace server {

class MethodHost;

// The companies page and the company pick lists, paged on the server.
//
// "ADMIN_GovOfficeGetAll" ("@GovType" the company type, 0: every type; "@Company_Id" not read;
//   the paging keys; "@CntOnly=1" only the number of rows): the companies of the type as a tree.
//   The page is counted and cut on the top-level companies (those without "Parent_ID"); each
//   top-level company of the page brings its branches and cash desks at every depth, after the
//   page's top-level rows. "@Filter" (FilterParser.h) and "@search" select the top-level rows; the
//   filter also applies to the descendants. A filter the parser does not read is answered 400.
//   Columns: ID, Parent_ID and CompanyMaster_ID (null when none), Deleted, CompanyHierarchy_ID
//   (1 company, 2 branch, 3 cash desk, 4 office, 5 office department) with its name
//   CompanyHierarchy, CompanyType_ID with its name CompanyType, CompanyReg_ID, the company's texts
//   (Name, ShortName, NIP, pesel, DocumentNumber, Phone1, Phone2, Fax, KRS, EMail, WWWAddress,
//   INumber), its first address (Place, ZipCode, Street, AddressDescrptionType2 the second
//   address's description, SKPAddress), COUNTRY_ID, PROVINCE_ID, DISTRICT_ID, the register dates
//   DocNumberStartDate, DocNumberEndDate, the suspension SuspendedDateFrom, SuspendedDateTo,
//   MaxDate (the latest end of validity of its documents) and Taxi.
// "LPC_Company_SelectAllByTypePagination" ("@CompanyType_Id", "@LicenceCompany_Id", paging keys,
//   "@countonly"): the flat company list of the pick lists, as "LPC_paginationCompanySelectAllByType"
//   (its older name, which keeps answering) answers it.
// "ADMIN_AnotherCompanyGetAll" (types 1, 3, 4), "ADMIN_DiagnosticGetAll" (11), "ADMIN_OSKGetAll"
//   (10), "ADMIN_ParkingGetAll" (12): every company of the types with its branches, unpaged, in the
//   tree list's columns.
// Methods "CompanyCount" (the pick list's keys) and "TreeCompanyCount" (the tree's keys with
//   "@Filter"): POST {"params":[...]}, the number of rows a page request with the same keys counts.
// Who may ask: holders of "Firmy" (43016); the pick list and its count also holders of
// "Mieszkańcy" (43001).
void registerCompanyTree(MethodHost &server);

// The SQL "ADMIN_GovOfficeGetAll" runs for a parameter text: the top-level rows of the page (or
// their count), and the rows below the top-level companies `ids`; to run the very same statements
// elsewhere (the tree benchmark runs them straight on the database file).
SqlFragment companyTreeTopQuery(const QString &paramText);
SqlFragment companyTreeBelowQuery(const QString &paramText, const QList<qint64> &ids);

} // namespace server
