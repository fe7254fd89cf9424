#pragma once

#include <QtGlobal>

namespace server {

class Database;

// The parent a company is saved under must keep the tree a tree of the right levels: a stored live
// company, neither the company itself nor one of its own units; a branch and an office department
// hang under a company or an office, a cash desk under a company or a branch, and a company or
// office of its own has no parent. Each step up the tree is a look-up by id.
// "id" is the company saved (0 when new), "level" its level in the tree (1 company, 2 branch,
// 3 cash desk, 4 office, 5 office department; 0 a branch), "companyType" its type. Throws the
// refusal (400) with its reason.
void refuseBadCompanyParent(Database &db, qint64 id, qint64 parent, qint64 level, qint64 companyType);

} // namespace server
