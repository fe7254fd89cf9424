#pragma once

#include <QString>

namespace server {

class MethodHost;

// The stored procedures of the four letters handed to a resident, each one row for "@Company_ID"
// (the office; 0: the owner company) and "@Person_ID", computed from the stored resident:
//   "PLAN_Report_CitizenCardApplication" (definition 74) and the three below: Company,
//     CompanyAddress, Place (the office's town), Date (today, "yyyy-mm-dd"), Person (first and last
//     name), PESEL, SetAdresZamieszkania (1 when the resident has a correspondence address), MailAddress,
//     Address, Phone, MobilePhone, Email;
//   "PLAN_Report_CitizenCardInfo" (72): the same and GroupsJSON (Num, GroupType, GroupName),
//     CardsJSON (Num, CardNumber, PrintDesc, BarCode, CREATED, PrintDate, DeliveryDate, ValidToDate,
//     BlockedDate, ReturnDate) and DiscountsJSON (Num, DiscountName, ValidFrom, ValidTo,
//     DiscountType), JSON arrays of objects of strings;
//   "PLAN_Report_CitizenActiveDiscounts" (71): the same with DiscountsJSON of the reductions valid
//     today;
//   "PLAN_Report_CitizenCardRejection" (73): Place, Date (a date-time, today) and PersonInfo.
// No row for a resident the server does not have. Who may: holders of "Mieszkańcy" (43001).
void registerCitizenPrintoutProcedures(MethodHost &server);

inline const QString CitizenCardApplicationProcedure = QStringLiteral("PLAN_Report_CitizenCardApplication");
inline const QString CitizenCardInfoProcedure = QStringLiteral("PLAN_Report_CitizenCardInfo");
inline const QString CitizenActiveDiscountsProcedure = QStringLiteral("PLAN_Report_CitizenActiveDiscounts");
inline const QString CitizenCardRejectionProcedure = QStringLiteral("PLAN_Report_CitizenCardRejection");

} // namespace server
