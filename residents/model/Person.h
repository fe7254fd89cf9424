#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

#include <memory>

class TPersonAction;
class TPersonDocument;
class TPersonGroup;
class TPlace;
class TRoadPoint;

// The person record: one row of the server's persons with everything the desk keeps about the
// person (addresses, driver group, road point, documents, actions, group memberships,
// fare-reduction entitlements and card assignments). The same class serves every kind of person
// the server knows; residents (60), applicants (62), persons refused a card (63) and persons whose
// personal data were erased (64) are the ones the desk creates and lists.
//
// The index order of every typed array is that of the object JSON, so it is part of the server
// interface. Server class path "Person.TPerson".
class TPerson : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPerson)

public:
    enum TIntegerIndex
    {
        intIDNumber,
        intPlace_ID,
        intDocCount,
        intCompany_ID,
        intPersonGroup_ID,
        intPersonType, // column "DriverType_ID"
        intUserPosition_ID,
        intCompanyGov_ID,
        intProfileStatus,
        intSIParent_ID,
        intSynchroParam,
        intDriverTicketRegPrefSet_ID,
        intPIN,
        intMailPlace_ID,
        intRoadPoint_ID,
        intDriverStreet_ID,
        intDriverStreetBuilding_ID,
        intMailDriverStreet_ID,
        intMailDriverStreetBuilding_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDateOfBirth,
        dtHRSystemStartDate,
        dtHRSystemEndDate,
        dtProfileCreatedDate,
        dtProfileDeletedDate,
        dtSuspendedDateFrom,
        dtSuspendedDateTo,
        dtCount
    };
    enum TStringIndex
    {
        strIDNumberHRSystem,
        strFirstName,
        strLastName,
        strAddress,
        strZipCode,
        strPhone,
        strMobilePhone,
        strEmail,
        strIDCardNumber,
        strPassportNumber,
        strPESEL,
        strBankAccountNo,
        strIssuedBy,
        strPositionName,
        strColGUID,
        strCitizenship,
        strDescription,
        strProfileDriverNo,
        strBirthPlace,
        strMailAddress,
        strMailZipCode,
        strRegForm,
        strRegFormGUID,
        strNIP,
        strAddressNumber,
        strMailAddressNumber,
        strCount
    };
    enum TBooleanIndex
    {
        boolPINChanged,
        boolIsDeleted,
        boolCount
    };
    enum TDatabaseItemIndex
    {
        itemPlace,
        itemPersonGroup,
        itemMailPlace,
        itemRoadPoint,
        itemCount
    };
    enum TObjectListIndex
    {
        listPersonDocumentList,
        listPersonActionList,
        listDuplicateList,
        listUnused, // the slot stays empty
        listEmCardPassangerList,
        listPersonReductionList,
        listPersonGroupXDriverList,
        listCount
    };

    // Person types.
    static constexpr int ptUserPerson = 50;
    static constexpr int ptResident = 60;
    static constexpr int ptPassenger = 61;
    static constexpr int ptApplicant = 62;
    static constexpr int ptCardRefused = 63;
    static constexpr int ptDataErased = 64;
    // The types whose card assignments belong to the person and are read with it: residents,
    // passengers and refused applications.
    static constexpr bool KeepsCardAssignments(int aPersonType)
    {
        return aPersonType == ptResident || aPersonType == ptPassenger || aPersonType == ptCardRefused;
    }

    // A person of that type (masked as SetPersonType masks), unchanged: the meta class's Create with
    // the type as its one parameter. Create with an owner clears the new person first.
    static std::unique_ptr<TPerson> CreateWithType(int aPersonType);
    // A person filled from the server's object JSON of a person (PersonJSONHelper.cpp).
    static std::unique_ptr<TPerson> CreateFromJSON(const QString &aText);

    // --- typed values ---
    int IDNumber() const { return GetIntegerProperty(intIDNumber); }
    void SetIDNumber(int aValue) { SetIntegerProperty(intIDNumber, aValue); }
    int Place_ID() const { return GetIntegerProperty(intPlace_ID); }
    void SetPlace_ID(int aValue) { SetIntegerProperty(intPlace_ID, aValue); }
    int DocCount() const { return GetIntegerProperty(intDocCount); }
    void SetDocCount(int aValue) { SetIntegerProperty(intDocCount, aValue); }
    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int PersonGroup_ID() const { return GetIntegerProperty(intPersonGroup_ID); }
    void SetPersonGroup_ID(int aValue) { SetIntegerProperty(intPersonGroup_ID, aValue); }
    int UserPosition_ID() const { return GetIntegerProperty(intUserPosition_ID); }
    void SetUserPosition_ID(int aValue) { SetIntegerProperty(intUserPosition_ID, aValue); }
    int CompanyGov_ID() const { return GetIntegerProperty(intCompanyGov_ID); }
    void SetCompanyGov_ID(int aValue) { SetIntegerProperty(intCompanyGov_ID, aValue); }
    int ProfileStatus() const { return GetIntegerProperty(intProfileStatus); }
    void SetProfileStatus(int aValue) { SetIntegerProperty(intProfileStatus, aValue); }
    int SIParent_ID() const { return GetIntegerProperty(intSIParent_ID); }
    void SetSIParent_ID(int aValue) { SetIntegerProperty(intSIParent_ID, aValue); }
    int SynchroParam() const { return GetIntegerProperty(intSynchroParam); }
    void SetSynchroParam(int aValue) { SetIntegerProperty(intSynchroParam, aValue); }
    int DriverTicketRegPrefSet_ID() const { return GetIntegerProperty(intDriverTicketRegPrefSet_ID); }
    void SetDriverTicketRegPrefSet_ID(int aValue) { SetIntegerProperty(intDriverTicketRegPrefSet_ID, aValue); }
    int PIN() const { return GetIntegerProperty(intPIN); }
    void SetPIN(int aValue) { SetIntegerProperty(intPIN, aValue); }
    int MailPlace_ID() const { return GetIntegerProperty(intMailPlace_ID); }
    void SetMailPlace_ID(int aValue) { SetIntegerProperty(intMailPlace_ID, aValue); }
    int RoadPoint_ID() const { return GetIntegerProperty(intRoadPoint_ID); }
    void SetRoadPoint_ID(int aValue) { SetIntegerProperty(intRoadPoint_ID, aValue); }
    int DriverStreet_ID() const { return GetIntegerProperty(intDriverStreet_ID); }
    void SetDriverStreet_ID(int aValue) { SetIntegerProperty(intDriverStreet_ID, aValue); }
    int DriverStreetBuilding_ID() const { return GetIntegerProperty(intDriverStreetBuilding_ID); }
    void SetDriverStreetBuilding_ID(int aValue) { SetIntegerProperty(intDriverStreetBuilding_ID, aValue); }
    int MailDriverStreet_ID() const { return GetIntegerProperty(intMailDriverStreet_ID); }
    void SetMailDriverStreet_ID(int aValue) { SetIntegerProperty(intMailDriverStreet_ID, aValue); }
    int MailDriverStreetBuilding_ID() const { return GetIntegerProperty(intMailDriverStreetBuilding_ID); }
    void SetMailDriverStreetBuilding_ID(int aValue) { SetIntegerProperty(intMailDriverStreetBuilding_ID, aValue); }

    TDateTime DateOfBirth() const { return GetDateTimeProperty(dtDateOfBirth); }
    void SetDateOfBirth(TDateTime aValue) { SetDateTimeProperty(dtDateOfBirth, aValue); }
    TDateTime HRSystemStartDate() const { return GetDateTimeProperty(dtHRSystemStartDate); }
    void SetHRSystemStartDate(TDateTime aValue) { SetDateTimeProperty(dtHRSystemStartDate, aValue); }
    TDateTime HRSystemEndDate() const { return GetDateTimeProperty(dtHRSystemEndDate); }
    void SetHRSystemEndDate(TDateTime aValue) { SetDateTimeProperty(dtHRSystemEndDate, aValue); }
    TDateTime ProfileCreatedDate() const { return GetDateTimeProperty(dtProfileCreatedDate); }
    void SetProfileCreatedDate(TDateTime aValue) { SetDateTimeProperty(dtProfileCreatedDate, aValue); }
    TDateTime ProfileDeletedDate() const { return GetDateTimeProperty(dtProfileDeletedDate); }
    void SetProfileDeletedDate(TDateTime aValue) { SetDateTimeProperty(dtProfileDeletedDate, aValue); }
    TDateTime SuspendedDateFrom() const { return GetDateTimeProperty(dtSuspendedDateFrom); }
    void SetSuspendedDateFrom(TDateTime aValue) { SetDateTimeProperty(dtSuspendedDateFrom, aValue); }
    TDateTime SuspendedDateTo() const { return GetDateTimeProperty(dtSuspendedDateTo); }
    void SetSuspendedDateTo(TDateTime aValue) { SetDateTimeProperty(dtSuspendedDateTo, aValue); }

    QString IDNumberHRSystem() const { return GetStringProperty(strIDNumberHRSystem); }
    void SetIDNumberHRSystem(const QString &aValue) { SetStringProperty(strIDNumberHRSystem, aValue); }
    QString FirstName() const { return GetStringProperty(strFirstName); }
    void SetFirstName(const QString &aValue) { SetStringProperty(strFirstName, aValue); }
    QString LastName() const { return GetStringProperty(strLastName); }
    void SetLastName(const QString &aValue) { SetStringProperty(strLastName, aValue); }
    QString Address() const { return GetStringProperty(strAddress); }
    void SetAddress(const QString &aValue) { SetStringProperty(strAddress, aValue); }
    QString ZipCode() const { return GetStringProperty(strZipCode); }
    void SetZipCode(const QString &aValue) { SetStringProperty(strZipCode, aValue); }
    QString Phone() const { return GetStringProperty(strPhone); }
    void SetPhone(const QString &aValue) { SetStringProperty(strPhone, aValue); }
    QString MobilePhone() const { return GetStringProperty(strMobilePhone); }
    void SetMobilePhone(const QString &aValue) { SetStringProperty(strMobilePhone, aValue); }
    QString Email() const { return GetStringProperty(strEmail); }
    void SetEmail(const QString &aValue) { SetStringProperty(strEmail, aValue); }
    QString IDCardNumber() const { return GetStringProperty(strIDCardNumber); }
    void SetIDCardNumber(const QString &aValue) { SetStringProperty(strIDCardNumber, aValue); }
    QString PassportNumber() const { return GetStringProperty(strPassportNumber); }
    void SetPassportNumber(const QString &aValue) { SetStringProperty(strPassportNumber, aValue); }
    QString PESEL() const { return GetStringProperty(strPESEL); }
    void SetPESEL(const QString &aValue) { SetStringProperty(strPESEL, aValue); }
    QString BankAccountNo() const { return GetStringProperty(strBankAccountNo); }
    void SetBankAccountNo(const QString &aValue) { SetStringProperty(strBankAccountNo, aValue); }
    QString IssuedBy() const { return GetStringProperty(strIssuedBy); }
    void SetIssuedBy(const QString &aValue) { SetStringProperty(strIssuedBy, aValue); }
    QString PositionName() const { return GetStringProperty(strPositionName); }
    void SetPositionName(const QString &aValue) { SetStringProperty(strPositionName, aValue); }
    QString ColGUID() const { return GetStringProperty(strColGUID); }
    void SetColGUID(const QString &aValue) { SetStringProperty(strColGUID, aValue); }
    QString Citizenship() const { return GetStringProperty(strCitizenship); }
    void SetCitizenship(const QString &aValue) { SetStringProperty(strCitizenship, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString ProfileDriverNo() const { return GetStringProperty(strProfileDriverNo); }
    void SetProfileDriverNo(const QString &aValue) { SetStringProperty(strProfileDriverNo, aValue); }
    QString BirthPlace() const { return GetStringProperty(strBirthPlace); }
    void SetBirthPlace(const QString &aValue) { SetStringProperty(strBirthPlace, aValue); }
    QString MailAddress() const { return GetStringProperty(strMailAddress); }
    void SetMailAddress(const QString &aValue) { SetStringProperty(strMailAddress, aValue); }
    QString MailZipCode() const { return GetStringProperty(strMailZipCode); }
    void SetMailZipCode(const QString &aValue) { SetStringProperty(strMailZipCode, aValue); }
    QString RegForm() const { return GetStringProperty(strRegForm); }
    void SetRegForm(const QString &aValue) { SetStringProperty(strRegForm, aValue); }
    QString RegFormGUID() const { return GetStringProperty(strRegFormGUID); }
    void SetRegFormGUID(const QString &aValue) { SetStringProperty(strRegFormGUID, aValue); }
    QString NIP() const { return GetStringProperty(strNIP); }
    void SetNIP(const QString &aValue) { SetStringProperty(strNIP, aValue); }
    QString AddressNumber() const { return GetStringProperty(strAddressNumber); }
    void SetAddressNumber(const QString &aValue) { SetStringProperty(strAddressNumber, aValue); }
    QString MailAddressNumber() const { return GetStringProperty(strMailAddressNumber); }
    void SetMailAddressNumber(const QString &aValue) { SetStringProperty(strMailAddressNumber, aValue); }

    bool PINChanged() const { return GetBooleanProperty(boolPINChanged); }
    void SetPINChanged(bool aValue) { SetBooleanProperty(boolPINChanged, aValue); }
    bool IsDeleted() const { return GetBooleanProperty(boolIsDeleted); }
    void SetIsDeleted(bool aValue) { SetBooleanProperty(boolIsDeleted, aValue); }

    // The person type (integer 5): a 7-bit code, stored masked with 0x7F.
    int GetPersonType() const { return GetIntegerProperty(intPersonType); }
    void SetPersonType(int aValue) { SetIntegerProperty(intPersonType, aValue & 0x7F); }

    // --- items and lists (owned by the person) ---
    TPlace *Place() const;
    TPersonGroup *PersonGroup() const; // the driver group
    TPlace *MailPlace() const;
    TRoadPoint *RoadPoint() const;
    TDatabaseItemList *PersonDocumentList() const { return GetObjectListProperty(listPersonDocumentList); }
    TDatabaseItemList *PersonActionList() const { return GetObjectListProperty(listPersonActionList); }
    TDatabaseItemList *DuplicateList() const { return GetObjectListProperty(listDuplicateList); }
    TDatabaseItemList *EmCardPassangerList() const { return GetObjectListProperty(listEmCardPassangerList); }
    TDatabaseItemList *PersonReductionList() const { return GetObjectListProperty(listPersonReductionList); }
    TDatabaseItemList *PersonGroupXDriverList() const { return GetObjectListProperty(listPersonGroupXDriverList); }

    // --- plain fields (object JSON keys "f" + name) ---
    bool AutoGenerate_IDNumber() const { return FAutoGenerate_IDNumber; }
    void SetAutoGenerate_IDNumber(bool aValue) { FAutoGenerate_IDNumber = aValue; }
    int SavedDocumentsCount() const { return fSavedDocumentsCount; }
    void SetSavedDocumentsCount(int aValue) { fSavedDocumentsCount = aValue; }
    int SavedDriverActionCount() const { return fSavedDriverActionCount; }
    void SetSavedDriverActionCount(int aValue) { fSavedDriverActionCount = aValue; }
    int SavedPersonGroupXDriverCount() const { return fSavedPersonGroupXDriverCount; }
    void SetSavedPersonGroupXDriverCount(int aValue) { fSavedPersonGroupXDriverCount = aValue; }
    int SavedFarePriceReductionCount() const { return fSavedFarePriceReductionCount; }
    void SetSavedFarePriceReductionCount(int aValue) { fSavedFarePriceReductionCount = aValue; }
    int SavedEmCardXPassangerCount() const { return fSavedEmCardXPassangerCount; }
    void SetSavedEmCardXPassangerCount(int aValue) { fSavedEmCardXPassangerCount = aValue; }
    int SavedDataShareCount() const { return fSavedDataShareCount; }
    void SetSavedDataShareCount(int aValue) { fSavedDataShareCount = aValue; }

    // --- names of person types ---
    // Singular and plural name of a person type; "Nieznany" for a code without one.
    static QString PersonType_Name(int aCode);
    static QString PersonTypes_Name(int aCode);
    using TDatabaseItem::DisplayTypeName;
    // The singular name of the type given (taken as an integer).
    QString DisplayTypeName(const Variant &AType) override;
    // The plural name of the person's own type.
    QString DisplayTypeName() override;
    // Whether the person type equals AParams[0] (compared as 8-bit values).
    bool IsType(const TVariantArray &AParams) override;

    // --- the record ---
    // The base clear; the person type survives, the saved counts become 0.
    void Clear() override;
    // The base copy plus the saved counts of a person source.
    void AssignBase(const TBasicPersistent *Source) override;
    using TDatabaseItem::Clone;
    // The base clone, then the person type and SavedDocumentsCount set again from this one.
    std::unique_ptr<TDatabaseItem> Clone() const override;
    QString RequeryParam() const override;
    // Whether the person, or one of its actions, documents or group memberships changed.
    virtual bool AnyChanged() const;
    // Drops the items marked deleted from the action, document, membership and card lists.
    virtual void ClearDeleted();
    // True when no action other than APersonAction_Id overlaps ADate..AValidTo (whole days, an
    // end of 0 open); otherwise False with APersonAction the first one that does.
    virtual bool CheckPersonActionDateRange(int APersonAction_Id, TDateTime ADate, TDateTime AValidTo,
                                            TPersonAction *&APersonAction);
    // The first document whose action type (sub-item or integer 1) has that id; nullptr when none.
    TPersonDocument *DocumentByDocumentActionType(int aDocumentActionTypeId) const;
    // No duplicate is looked for: 0.
    int CheckDuppIDNumberHRSystem(const QString &AIDNumberHRSystem, int AMode);
    int CheckDuppIDNumber(int AIDNumber, int AMode);

    // --- persistence ---
    using TDatabaseItem::ReadFromDatabase;
    // The whole person with its lists (DBClassesPerson.h); False when it could not be read.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    // The strategy's base read: reads nothing, False.
    [[nodiscard]] bool ReadBaseFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    // The person with all its lists in one save; Changed is cleared after a save.
    [[nodiscard]] bool WriteToDatabase() override;
    // Writes nothing: False, Changed stays.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    // Does nothing.
    void Filter(TFilterList *AFilter) override;
    using TDatabaseItem::Filters;
    // Not supported: the strategy's "No implementation for method ..." error.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    // The resident filter tree (TDBPerson::Filters).
    void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain) override;

    // --- class lookups that answer without asking the server ---
    static int IdFromColGUID(const QString &aColGuid, TdmMain *dmMain);
    static int IdFromColGUIDAndCompanyCode(const QString &aColGuid, const QString &aCompanyCode, TdmMain *dmMain);
    static QString ColGUIDFromId(int aId, TdmMain *dmMain);
    static int CompanyGovIdFromId(int aId, TdmMain *dmMain);
    static int DriverTypeIDFromId(TdmMain *admMain, int aId);
    static int GetDriverTicketRegPrefSetID(TdmMain *AdmMain, int APersonId);
    static bool GetDeleted(TdmMain *AdmMain, int APersonId);

    // --- the class operations that ask the server (DBClassesPerson.h) ---
    static int IDFromIDNumberAndNames(TdmMain *dmMain, int aPersonType, int aIDNumber, const QString &aFirstName,
                                      const QString &aLastName);
    static int IDFromIDNumberAndCompanyINumber(TdmMain *dmMain, int aPersonType, int aIDNumber, int aCompanyINumber);
    static int IDFromIDNumberHRSystemAndCompanyINumber(TdmMain *dmMain, int aPersonType,
                                                       const QString &aIDNumberHRSystem, int aCompanyINumber);
    static QString GetSimilarPersons(const QString &aPesel);
    static int CitizenUniqueEmail(const QString &AEmail, int AId, TdmMain *dmMain);
    static bool ProfileUnique(const QString &ProfileNo, const QString &fID, TdmMain *fdmMain);
    static bool DeleteRodo(int aId, int aUserId, TdmMain *dmMain);
    // How many other persons have these data, the person's own Id left out.
    int DriverUnique(const QString &FirstName, const QString &LastName, const QString &PESEL, int PersonType);

    // --- the delete guard, the version compare and restore, the copy of the basic data ---
    using TDatabaseItem::CanDeleteFromDatabase;
    // ASource is the list's data set on the person's row: True when nothing keeps the person "ID"
    // ("CanDeletedPerson"); otherwise False after one error box chosen by the row's
    // "DriverType_ID". A check that could not be made shows its failure and answers False.
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TDatabaseItem::Compare;
    // "label;new;old" lines against the stored person aID: "Imię", "Nazwisko", "Adres
    // zameldowania", "Adres zamieszkania", "Fotografia" ("nowa"/"stara" when the photographs
    // differ, blanks otherwise) and "Uwagi" (each remark followed by a blank). Empty when aID
    // could not be read.
    std::unique_ptr<TStringList> Compare(int aID) override;
    // Makes this person the stored version aSourceID placed over its current record: the next write
    // puts the version back, its sub-records as new ones and the current ones deleted (a list the
    // version holds nothing of keeps the current items). Raises when the current record cannot be
    // read; nothing changes when the version cannot.
    void Restore(int aSourceID) override;
    // Copies the basic personal data of fPerson through the setters (nothing for nullptr).
    void CopyBasicData(const TPerson *fPerson);

protected:
    TPerson() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;

    // The person's own construction steps, in this order.
    virtual void SetPersonPropertyArrays();
    virtual void CreatePersonDBActions();
    virtual void CreatePersonItemProperties();

private:
    bool FAutoGenerate_IDNumber = false;
    int fSavedDocumentsCount = 0;
    int fSavedDriverActionCount = 0;
    int fSavedPersonGroupXDriverCount = 0;
    int fSavedFarePriceReductionCount = 0;
    int fSavedEmCardXPassangerCount = 0;
    int fSavedDataShareCount = 0;
};

// A possible duplicate of a person; held in the person's DuplicateList. No persistence of its own.
class TPersonDuplicate : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonDuplicate)

public:
    enum TStringIndex
    {
        strFirstName,
        strLastName,
        strPESEL,
        strNumber,
        strCount
    };

    QString FirstName() const { return GetStringProperty(strFirstName); }
    void SetFirstName(const QString &aValue) { SetStringProperty(strFirstName, aValue); }
    QString LastName() const { return GetStringProperty(strLastName); }
    void SetLastName(const QString &aValue) { SetStringProperty(strLastName, aValue); }
    QString PESEL() const { return GetStringProperty(strPESEL); }
    void SetPESEL(const QString &aValue) { SetStringProperty(strPESEL, aValue); }
    QString Number() const { return GetStringProperty(strNumber); }
    void SetNumber(const QString &aValue) { SetStringProperty(strNumber, aValue); }

protected:
    TPersonDuplicate() = default;
    void InitPropertyArrays() override;
};

// The person's classes (the person, its sub-records and the driver group) in the class registry,
// with the person's traits for the generic lists and the history.
void RegisterPersonClasses();
