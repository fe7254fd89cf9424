#pragma once

#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseItemList.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class TAddress;
class TBasicParam;
class TCompanyDocument;
class TCompanyWarning;
class TStringList;
class TdmMain;

// A small parameter entry of a company (its hierarchy level, status, type or inspection-station
// kind), of the kind given as the first creation parameter.
class TCompanyParamValue : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyParamValue)

public:
    enum TStringIndex
    {
        strDescription,
        strName,
        strCount
    };
    enum TBooleanIndex
    {
        boolReadonly,
        boolCount
    };
    int Kind() const { return fType; }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    bool Readonly() const { return GetBooleanProperty(boolReadonly); }
    void SetReadonly(bool aValue) { SetBooleanProperty(boolReadonly, aValue); }

    void Assign(const TBasicPersistent *Source) override;
    using TDatabaseItem::ReadFromDatabase;
    // The entries come with their company: nothing of their own is read.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;

protected:
    TCompanyParamValue() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;

private:
    int fType = 0;
};

// The entries of one kind.
class TCompanyParamValues : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyParamValues)

public:
    enum TObjectListIndex
    {
        listCompanyParamValues,
        listCount
    };
    int Kind() const { return fType; }
    TDatabaseItemList *CompanyParamValuesList() const { return GetObjectListProperty(listCompanyParamValues); }
    TCompanyParamValue *Entry(int aIndex) const;
    // The index of the entry of that name (letter case ignored), else of a new entry appended.
    int Add(const QString &aName, const QString &aDescription, int aID);
    int IndexOf(const QString &aName) const;
    int IndexOf(int aID) const;

protected:
    TCompanyParamValues() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;

private:
    int fType = 0;
};

// A company's addresses.
class TCompanyAddressList : public TDatabaseItemList
{
public:
    TCompanyAddressList() : TDatabaseItemList(true) {}
    TAddress *Address(int aIndex) const;
    // The first address of that type, nullptr when none.
    TAddress *OfType(int aTypeId) const;
    TAddress *GetCorrespondence() const { return OfType(2); }
};

// One entry of a company's list of possible duplicates.
class TCompanyDuplicate : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyDuplicate)

public:
    enum TIntegerIndex
    {
        intINumber,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strplace,
        strCompanyCode,
        strCount
    };

protected:
    TCompanyDuplicate() = default;
    void InitPropertyArrays() override;
};

// The company record: transport companies with their branches and cash desks, driving schools,
// inspection stations, parkings, partner firms and the government offices. Its action object is a
// TDBCompany, through which it reads and writes itself with all its lists.
class TCustomCompany : public TCompanyBase
{
    DECLARE_PERSISTENT_CLASS(TCustomCompany)

public:
    enum TIntegerIndex
    {
        intINumber,
        intParentID,
        intCompanyMaster_ID,
        intUser_ID,
        intCompanyGov_ID,
        intCompanyReg_ID,
        intCount
    };
    enum TByteIndex
    {
        byteINumberBranch,
        byteCount
    };
    enum TBooleanIndex
    {
        boolFullData,
        boolDeleted,
        boolCount
    };
    enum TStringIndex
    {
        strName,
        strShortName,
        strIDNumber,
        strCompanyCode,
        strTicketControlName,
        strNIP,
        strREGON,
        strKRS,
        strEMail,
        strWWWAddress,
        strPhone1,
        strPhone2,
        strFax,
        strInvoiceBankName,
        strInvoiceAccountNumber,
        strInvoiceReceiver,
        strDocumentNumber,
        strChangeDesc,
        strNotices,
        strPESEL,
        strCount
    };
    enum TDateTimeIndex
    {
        dtDocNumberStartDate,
        dtDocNumberEndDate,
        dtSuspendedDateFrom,
        dtSuspendedDateTo,
        dtCount
    };
    enum TDatabaseItemIndex
    {
        itemCompanyType,
        itemCompanyStatus,
        itemCompanyHierarchy,
        itemCompanySKPType,
        itemBrand,
        itemCount
    };
    enum TObjectListIndex
    {
        listCompanyDocuments,
        listCompanyManagers,
        listCompanyAddress,
        listCompanyTicketExchange,
        listCompanyHttpUsers,
        listDuplicateList,
        listUnused,
        listCompanyWarning,
        listCount
    };
    // The parameter kinds of the sub-items.
    static constexpr int HierarchyKind = 1;
    static constexpr int StatusKind = 2;
    static constexpr int TypeKind = 3;
    static constexpr int SKPTypeKind = 6;
    // The manager's person type.
    static constexpr int ManagerPersonType = 12;

    int INumber() const { return GetIntegerProperty(intINumber); }
    void SetINumber(int aValue) { SetIntegerProperty(intINumber, aValue); }
    int ParentID() const { return GetIntegerProperty(intParentID); }
    void SetParentID(int aValue) { SetIntegerProperty(intParentID, aValue); }
    int CompanyMaster_ID() const { return GetIntegerProperty(intCompanyMaster_ID); }
    void SetCompanyMaster_ID(int aValue) { SetIntegerProperty(intCompanyMaster_ID, aValue); }
    int User_ID() const { return GetIntegerProperty(intUser_ID); }
    void SetUser_ID(int aValue) { SetIntegerProperty(intUser_ID, aValue); }
    int CompanyGov_ID() const { return GetIntegerProperty(intCompanyGov_ID); }
    void SetCompanyGov_ID(int aValue) { SetIntegerProperty(intCompanyGov_ID, aValue); }
    int CompanyReg_ID() const { return GetIntegerProperty(intCompanyReg_ID); }
    void SetCompanyReg_ID(int aValue) { SetIntegerProperty(intCompanyReg_ID, aValue); }
    int INumberBranch() const { return GetByteProperty(byteINumberBranch); }
    void SetINumberBranch(int aValue) { SetByteProperty(byteINumberBranch, static_cast<quint8>(aValue)); }
    QString IDNumber() const { return GetStringProperty(strIDNumber); }
    void SetIDNumber(const QString &aValue) { SetStringProperty(strIDNumber, aValue); }
    QString TicketControlName() const { return GetStringProperty(strTicketControlName); }
    void SetTicketControlName(const QString &aValue) { SetStringProperty(strTicketControlName, aValue); }
    QString DocumentNumber() const { return GetStringProperty(strDocumentNumber); }
    void SetDocumentNumber(const QString &aValue) { SetStringProperty(strDocumentNumber, aValue); }
    QString ChangeDesc() const { return GetStringProperty(strChangeDesc); }
    void SetChangeDesc(const QString &aValue) { SetStringProperty(strChangeDesc, aValue); }
    QString Notices() const { return GetStringProperty(strNotices); }
    void SetNotices(const QString &aValue) { SetStringProperty(strNotices, aValue); }
    QString PESEL() const { return GetStringProperty(strPESEL); }
    void SetPESEL(const QString &aValue) { SetStringProperty(strPESEL, aValue); }
    QString Phone2() const { return GetStringProperty(strPhone2); }
    void SetPhone2(const QString &aValue) { SetStringProperty(strPhone2, aValue); }
    QString Fax() const { return GetStringProperty(strFax); }
    void SetFax(const QString &aValue) { SetStringProperty(strFax, aValue); }
    QString InvoiceBankName() const { return GetStringProperty(strInvoiceBankName); }
    void SetInvoiceBankName(const QString &aValue) { SetStringProperty(strInvoiceBankName, aValue); }
    QString InvoiceAccountNumber() const { return GetStringProperty(strInvoiceAccountNumber); }
    void SetInvoiceAccountNumber(const QString &aValue) { SetStringProperty(strInvoiceAccountNumber, aValue); }
    QString InvoiceReceiver() const { return GetStringProperty(strInvoiceReceiver); }
    void SetInvoiceReceiver(const QString &aValue) { SetStringProperty(strInvoiceReceiver, aValue); }
    TDateTime DocNumberStartDate() const { return GetDateTimeProperty(dtDocNumberStartDate); }
    void SetDocNumberStartDate(TDateTime aValue) { SetDateTimeProperty(dtDocNumberStartDate, aValue); }
    TDateTime DocNumberEndDate() const { return GetDateTimeProperty(dtDocNumberEndDate); }
    void SetDocNumberEndDate(TDateTime aValue) { SetDateTimeProperty(dtDocNumberEndDate, aValue); }
    TDateTime SuspendedDateFrom() const { return GetDateTimeProperty(dtSuspendedDateFrom); }
    void SetSuspendedDateFrom(TDateTime aValue) { SetDateTimeProperty(dtSuspendedDateFrom, aValue); }
    TDateTime SuspendedDateTo() const { return GetDateTimeProperty(dtSuspendedDateTo); }
    void SetSuspendedDateTo(TDateTime aValue) { SetDateTimeProperty(dtSuspendedDateTo, aValue); }

    TCompanyParamValue *CompanyType() const;
    TCompanyParamValue *CompanyStatus() const;
    TCompanyParamValue *CompanyHierarchy() const;
    TCompanyParamValue *CompanySKPType() const;
    TBasicParam *Brand() const;
    TDatabaseItemList *CompanyDocuments() const { return GetObjectListProperty(listCompanyDocuments); }
    // Persons of the class registered as "TPerson" (person type 12).
    TDatabaseItemList *CompanyManagers() const { return GetObjectListProperty(listCompanyManagers); }
    TCompanyAddressList *CompanyAddress() const;
    TDatabaseItemList *CompanyTicketExchange() const { return GetObjectListProperty(listCompanyTicketExchange); }
    TDatabaseItemList *CompanyHttpUsers() const { return GetObjectListProperty(listCompanyHttpUsers); }
    TDatabaseItemList *DuplicateList() const { return GetObjectListProperty(listDuplicateList); }
    TDatabaseItemList *CompanyWarning() const { return GetObjectListProperty(listCompanyWarning); }
    TCompanyDocument *Document(int aIndex) const;

    const QByteArray &Logo() const { return FLogo; }
    void SetLogo(const QByteArray &aValue);

    // The ids of the partner-firm categories the company belongs to; 0 outside the array.
    int Category(int ix) const;
    void SetCategory(int ix, int aValue);
    int CategoryCount() const { return static_cast<int>(fCategories.size()); }
    void SetCategoryCount(int aValue);
    bool InCategory(int CategoryID) const { return fCategories.contains(CategoryID); }

    // The first address of type 1 (main), 2 (mailing) or 6 (control station); nullptr when none.
    TAddress *Address() const;
    TAddress *MailingAddress() const;
    TAddress *ControlStaionAddress() const;
    // The first address whose GuidId equals aGuid exactly.
    TAddress *FindAddress(const QString &aGuid) const;

    // Keeps CompanyGov_ID; every list emptied; one new address of type 1 "Główny"; not changed.
    void Clear() override;
    // The logo only when the source has one; the category array always.
    void Assign(const TBasicPersistent *Source) override;

    // Eight lines "field;this;other" against the company read with that id; empty when it cannot
    // be read.
    std::unique_ptr<TStringList> Compare(int id) override;
    using TDatabaseItem::Compare;
    // Turns the stored older version aSourceID into a full replacement of its live company: every
    // entry of this version new, every entry of the live company appended marked deleted.
    void Restore(int aSourceID) override;
    // A company received as CompanyImportJSON, written; False (nothing written) when the text is
    // not an object with "Company".
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QString &AObj) override;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;

    using TCompanyBase::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TCompanyBase::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    using TCompanyBase::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;

    QString LookupCompanyName(int aID, TdmMain *dmMain) override { return CompanyName(aID, dmMain); }
    int LookupIdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id) override
    {
        return IdFromCompanyCode(aCompanyCode, dmMain, CompanyType_id);
    }
    int LookupProvinceId(int aCompanyId, const QString &aCompanyCode, TdmMain *dmMain) override;

    // The uniqueness questions of the editor: True unless the server counts the value as taken.
    bool NIPUnique(const QString &aNIP, int CompanyType_id);
    bool REGONUnique(const QString &aREGON, int CompanyType_id);
    bool PESELUnique(const QString &aPESEL, int CompanyType_id);
    bool DocumentNumberUnique(const QString &aDocumentNumber, const QString &CompanyType_id);
    bool KRSUnique(const QString &aKRS);
    bool CompanyCodeUnique(const QString &aCompanyCode, int aID, int aCompanyTypeId);

    // The class lookups of the server's stored functions (TDBCompany).
    static QString CompanyName(int aID, TdmMain *dmMain);
    static int IdFromCompanyCode(const QString &aCompanyCode, TdmMain *dmMain, int CompanyType_id);
    static int IdFromINumber(int aINumber, int aCompanyType_id, TdmMain *dmMain);
    static QString CompanyCodeFromId(int aID, TdmMain *dmMain);
    static QString ParentNameFromId(int aId, TdmMain *admMain);
    static int CompanyIdFromBusStopId(int aBusStopID, TdmMain *dmMain);
    static int HasChildren(int aId, TdmMain *admMain);
    static int IsInLineOrRides(int aId, TdmMain *admMain);
    // Answered here, without a call.
    static bool IsDeleted(int, TdmMain *) { return false; }
    static int CompanyINumberFromId(int, TdmMain *) { return 0; }
    static int CompanyINumberBranchFromId(int, TdmMain *) { return 0; }
    static bool CompanyIsBranch(int, TdmMain *) { return false; }
    static bool FillStrings(const QString &, const QString &, const QString &, const QString &, TStringList *)
    {
        return false;
    }
    // Equal when both hold the same digits in the same order.
    static bool NIPsAreEqual(const QString &ANIP1, const QString &ANIP2);

protected:
    TCustomCompany() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;

public:
    // The typed arrays, the sub-items, "FLogo" (base64) and "fCategories"; lists are not read here.
    void FromJsonObject(const QJsonObject &aJson) override;

private:
    QByteArray FLogo;
    QList<int> fCategories;
};

// The ordinary company.
class TCompany : public TCustomCompany
{
    DECLARE_PERSISTENT_CLASS(TCompany)

public:
    // The number of ticket-exchange entries without the deleted ones at the end of the list.
    int CompanyTicketExchangeCount() const;
    // False with the reason when the company has branches or lines or rides use it.
    bool CanDeleteFromDatabase(int aId, TdmMain *admMain, QString &aMessage) override;
    using TDatabaseItem::CanDeleteFromDatabase;
    // The company action class reads no base: False.
    [[nodiscard]] bool ReadBaseFromDatabase(int) override { return false; }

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

// Registers the companies' classes ("TCustomCompany", "TCompany", "TGovOffice" and the entries)
// under their names and "Companies.T…".
void RegisterCompaniesClasses();
