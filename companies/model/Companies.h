#pragma once

#include "core/objects/CompanyBase.h"

#include <QString>

class TdmMain;

// The company record: transport companies, their branches and cash desks, driving schools,
// inspection stations, partner firms and the government offices. Its action object is a
// TDBCompany, through which it reads and writes itself.
class TCustomCompany : public TCompanyBase
{
    DECLARE_PERSISTENT_CLASS(TCustomCompany)

public:
    // Stored function "ADMIN_CompanyNameFromId"; failures propagate.
    static QString CompanyName(int aID, TdmMain *dmMain);
    // Stored function "ADMIN_CompanyIdFromCompanyCode"; 0 when the answer is not a number; failures
    // propagate.
    static int IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);

    QString LookupCompanyName(int aID, TdmMain *dmMain) override { return CompanyName(aID, dmMain); }
    int LookupIdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id) override
    {
        return IdFromCompanyCode(aCompanyCode, dmMain, CompanyType_id);
    }

    using TCompanyBase::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TCompanyBase::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TCustomCompany() = default;
    void CreateDBActions() override;
};

// The ordinary company.
class TCompany : public TCustomCompany
{
    DECLARE_PERSISTENT_CLASS(TCompany)

protected:
    TCompany() = default;
};

// The government office (a company of one of the office types).
class TGovOffice : public TCustomCompany
{
    DECLARE_PERSISTENT_CLASS(TGovOffice)

protected:
    TGovOffice() = default;
};

// Registers the companies' classes under their names and "Companies.T…".
void RegisterCompaniesClasses();
