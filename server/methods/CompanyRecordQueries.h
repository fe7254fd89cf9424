#pragma once

// What the company record's methods and its procedures share on the server side.
#include "server/store/Database.h"

#include <QList>
#include <QString>

namespace server {

class MethodHost;

inline const QString CompanyRecordClass = QStringLiteral("Companies.TCompany");
// The reference types of the files of company documents and warnings.
inline constexpr qint64 CompanyDocumentRefType = 1;
inline constexpr qint64 CompanyWarningRefType = 110;
// The person type of a company's managers.
inline constexpr qint64 ManagerPersonType = 12;

// The live company of a version; the company itself otherwise.
qint64 liveCompanyOf(Database &db, qint64 id);
// The procedures of stored companies (uniqueness, branches, entries, versions, document files).
void registerCompanyRecordProcedures(MethodHost &server);

} // namespace server
