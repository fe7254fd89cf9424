#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

#include <functional>

class TdmMain;

// The company record (a minimal first cut: the global company list and the owner company need
// only these members; the companies subsystem completes the class).
class TCustomCompany : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCustomCompany)

public:
    enum TIntegerIndex
    {
        intINumber, // the company number
        intCount
    };
    // The strings without a name here are sized for the server's object JSON; the companies
    // subsystem names them.
    enum TStringIndex
    {
        strName,
        strShortName,
        strCompanyCode = 3,
        strNIP = 5,
        strREGON,
        strKRS,
        strEMail,
        strWWWAddress,
        strPhone1,
        strCount = 20
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString ShortName() const { return GetStringProperty(strShortName); }
    void SetShortName(const QString &aValue) { SetStringProperty(strShortName, aValue); }
    QString CompanyCode() const { return GetStringProperty(strCompanyCode); }
    void SetCompanyCode(const QString &aValue) { SetStringProperty(strCompanyCode, aValue); }
    QString NIP() const { return GetStringProperty(strNIP); }
    void SetNIP(const QString &aValue) { SetStringProperty(strNIP, aValue); }
    QString REGON() const { return GetStringProperty(strREGON); }
    void SetREGON(const QString &aValue) { SetStringProperty(strREGON, aValue); }
    QString KRS() const { return GetStringProperty(strKRS); }
    void SetKRS(const QString &aValue) { SetStringProperty(strKRS, aValue); }
    QString EMail() const { return GetStringProperty(strEMail); }
    void SetEMail(const QString &aValue) { SetStringProperty(strEMail, aValue); }
    QString WWWAddress() const { return GetStringProperty(strWWWAddress); }
    void SetWWWAddress(const QString &aValue) { SetStringProperty(strWWWAddress, aValue); }
    QString Phone1() const { return GetStringProperty(strPhone1); }
    void SetPhone1(const QString &aValue) { SetStringProperty(strPhone1, aValue); }

    // Stored function "ADMIN_CompanyNameFromId" (schema "dbo", "@Id=<id>"); failures propagate.
    static QString CompanyName(int aID, TdmMain *dmMain);
    // Stored function "ADMIN_CompanyIdFromCompanyCode" (schema "dbo", "@CompanyCode=<code>" CR LF
    // "@CompanyTypeId=<type>"); 0 when the answer is not a number; failures propagate.
    static int IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);
    // Reads the company with that id from the server; False when it could not be read.
    bool ReadCompany(int aId);
    using TDatabaseItem::ReadFromDatabase;
    // ReadCompany.
    [[nodiscard]] bool ReadFromDatabase(int Id) override { return ReadCompany(Id); }
    using TDatabaseItem::WriteToDatabase;
    // Writes the company to the server; a new one takes the id the server gave it. False when the
    // server did not take it.
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TCustomCompany() = default;
    void InitPropertyArrays() override;
};

// The ordinary company.
class TCompany : public TCustomCompany
{
    DECLARE_PERSISTENT_CLASS(TCompany)

protected:
    TCompany() = default;
};

// An implementing office (a company of the office type) as a reduction version names it: its
// name is string 0.
class TGovOffice : public TCustomCompany
{
    DECLARE_PERSISTENT_CLASS(TGovOffice)

protected:
    TGovOffice() = default;
};

// What the company needs of the server from the data module and the companies subsystem, which
// core objects cannot include: the program's composition installs it (the installer answers the
// one it replaced). Without it the lookups answer empty, 0 and False.
struct TCompanyServer
{
    std::function<QString(TdmMain *admMain, const QString &aSchemaName, const QString &aFunctionName,
                          const QString &aParams)>
        StoredFunc;
    std::function<bool(TCustomCompany &aCompany, int aId)> ReadFromDatabase;
    std::function<bool(TCustomCompany &aCompany)> WriteToDatabase;
};
TCompanyServer SetCompanyServer(TCompanyServer aServer);

void RegisterCompaniesClasses();
