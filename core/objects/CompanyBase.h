#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

class TdmMain;

// The least company record: what core and the models below the companies' own need of a company
// (the global company list and the owner company, the active company of the list pages, the
// company of a ride designation). The full record derives from it; core makes companies with
// CreateRegistered<TCompanyBase>("TCompany"), so the program gets the full class once the
// companies' model has registered it. On its own it reads and writes nothing and its lookups answer
// empty and 0.
class TCompanyBase : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyBase)

public:
    enum TIntegerIndex
    {
        intINumber, // the company number
        intCount
    };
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

    // The class lookups core needs, answered by the registered company class: the name of the
    // company with that id, and the id of the company with that code (of that type; 0 any type).
    // Empty and 0 here.
    virtual QString LookupCompanyName(int aID, TdmMain *dmMain);
    virtual int LookupIdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);
    // The province of the company aCompanyId or, for 0 or less, the default province of the company
    // with the code aCompanyCode; 0 when there is none or the server did not answer. 0 here.
    virtual int LookupProvinceId(int aCompanyId, const QString &aCompanyCode, TdmMain *dmMain);

    using TDatabaseItem::ReadFromDatabase;
    // False: the least record has no server access of its own.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;

protected:
    TCompanyBase() = default;
    void InitPropertyArrays() override;
};
