#pragma once

#include "core/objects/DBTransActions.h"

#include <QString>

class TdmMain;

// The company's persistence and the company lookups of the server's stored functions.
class TDBCompany : public TDBTransActions
{
public:
    explicit TDBCompany(TObject *AOwner) : TDBTransActions(AOwner, QString(), QString()) {}

    QString ClassName() const override { return QStringLiteral("TDBCompany"); }

    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;

    // Function "ADMIN_CompanyNameFromId" ("@Id="); failures propagate.
    static QString CompanyName(int aCompanyId, TdmMain *dmMain);
    // Function "ADMIN_CompanyIdFromCompanyCode" ("@CompanyCode=", "@CompanyTypeId="): 0 when the
    // answer is not a number; failures propagate.
    static int IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);
};
