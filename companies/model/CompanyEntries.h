#pragma once

#include "core/attachments/FileAttachmentManager.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/BasicClasses.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TFileAttachment;

// The dictionaries that classify companies and their documents: one TBasicParam kind each.
class TCompanyStatus : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TCompanyStatus)

protected:
    TCompanyStatus() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

class TCompanyDocumentType : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TCompanyDocumentType)

protected:
    TCompanyDocumentType() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

class TCompanyDocCategoryType : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TCompanyDocCategoryType)

protected:
    TCompanyDocCategoryType() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

class TCompanyWarningType : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TCompanyWarningType)

protected:
    TCompanyWarningType() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

class TBrand : public TBasicParam
{
    DECLARE_PERSISTENT_CLASS(TBrand)

protected:
    TBrand() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
};

// The entries of one of the dictionaries above, read whole.
std::unique_ptr<TBasicParamList> NewCompanyDictionary(TBasicParamKind aKind);

// One entry of a company's document list: a document proper (type id 1 or more, the editor's
// "Dokumenty") or a category entry (type id below 1 and a category id, "Kategorie"), with its files
// (reference type 1). Documents reach the server only inside their company's save.
class TCompanyDocument : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyDocument)

public:
    enum TIntegerIndex
    {
        intCompany_ID,
        intCompanyDocumentType_ID,
        intCompanyDocCategoryType_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtDate,
        dtValidTo,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemCompanyDocumentType,
        itemCompanyDocCategoryType,
        itemCount
    };
    enum TObjectListIndex
    {
        listFileAttachments,
        listCount
    };
    static constexpr int AttachmentRefType = 1;

    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int CompanyDocumentType_ID() const { return GetIntegerProperty(intCompanyDocumentType_ID); }
    void SetCompanyDocumentType_ID(int aValue) { SetIntegerProperty(intCompanyDocumentType_ID, aValue); }
    int CompanyDocCategoryType_ID() const { return GetIntegerProperty(intCompanyDocCategoryType_ID); }
    void SetCompanyDocCategoryType_ID(int aValue) { SetIntegerProperty(intCompanyDocCategoryType_ID, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    TBasicParam *CompanyDocumentType() const;
    TBasicParam *CompanyDocCategoryType() const;
    TAttachmentsList *FileAttachments() const;

    // A document proper, shown on the "Dokumenty" tab.
    bool IsDocument() const { return CompanyDocumentType_ID() >= 1; }
    // A category entry, shown on the "Kategorie" tab.
    bool IsCategory() const { return !IsDocument() && CompanyDocCategoryType_ID() >= 1; }

    TFileAttachment *AddFileAttachment(const QString &AFileName);
    int FileAttachmentCount() const;
    void ClearDeleted();
    void ClearReferenceAttachment();

    // The document's object JSON with "FileAttachmentList": its files, a never-saved one marked
    // deleted left out. The document itself is not changed.
    QJsonObject SaveToJSON() const;
    // The same object as the save sends it, as text.
    QByteArray SaveJSONText() const;
    // Fills the document from such JSON: its fields, its document type from the dictionary by
    // CompanyDocumentType_ID, and its files. Raises on JSON that is not a document's.
    void LoadFromJSON(const QString &AText);
    static std::unique_ptr<TCompanyDocument> CreateFromJSON(const QString &AText, TDatabaseItem *aOwner = nullptr);

    // Documents are written and deleted only with their company: False, nothing sent.
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TCompanyDocument() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void CreateProperties() override;
};

// A warning sent to a company, with its files (reference type 110).
class TCompanyWarning : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyWarning)

public:
    enum TIntegerIndex
    {
        intCompany_ID,
        intCompanyWarningType_ID,
        intCount
    };
    enum TDateTimeIndex
    {
        dtSentDate,
        dtCount
    };
    enum TStringIndex
    {
        strDescription,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemCompanyWarningType,
        itemCount
    };
    enum TObjectListIndex
    {
        listFileAttachments,
        listCount
    };
    static constexpr int AttachmentRefType = 110;

    int Company_ID() const { return GetIntegerProperty(intCompany_ID); }
    void SetCompany_ID(int aValue) { SetIntegerProperty(intCompany_ID, aValue); }
    int CompanyWarningType_ID() const { return GetIntegerProperty(intCompanyWarningType_ID); }
    void SetCompanyWarningType_ID(int aValue) { SetIntegerProperty(intCompanyWarningType_ID, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    TDateTime SentDate() const { return GetDateTimeProperty(dtSentDate); }
    void SetSentDate(TDateTime aValue) { SetDateTimeProperty(dtSentDate, aValue); }
    TBasicParam *CompanyWarningType() const;
    TAttachmentsList *FileAttachments() const;

    TFileAttachment *AddFileAttachment(const QString &AFileName);
    int FileAttachmentCount() const;
    void ClearDeleted();
    void ClearReferenceAttachment();
    // The warning type entry of CompanyWarningType_ID from the dictionary; False when not read.
    bool ReadCompanyWarningTypeFromDatabase();
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override;

protected:
    TCompanyWarning() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void CreateProperties() override;
};

// One ticket-exchange cooperation of the owning company with another company.
class TCompanyTicketExchange : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyTicketExchange)

public:
    enum TIntegerIndex
    {
        intCooperatorId,
        intCooperatorINumber,
        intCommissionTypeId,
        intClearanceTypeId,
        intCardAcceptId,
        intCommissionValue,
        intCompanyPrimaryid,
        intCount
    };
    enum TStringIndex
    {
        strCooperatorName,
        strCommissionName,
        strClearanceName,
        strCardAcceptName,
        strCount
    };
    enum TVariantIndex
    {
        varCooperationStartDate,
        varCooperationEndDate,
        varInvoiceWithoutSignDate,
        varCount
    };
    enum TBooleanIndex
    {
        boolInvoiceWithoutSign,
        boolControlAllowed,
        boolNetworkTicketAllowed,
        boolCount
    };

    int CooperatorId() const { return GetIntegerProperty(intCooperatorId); }
    void SetCooperatorId(int aValue) { SetIntegerProperty(intCooperatorId, aValue); }
    QString CooperatorName() const { return GetStringProperty(strCooperatorName); }
    void SetCooperatorName(const QString &aValue) { SetStringProperty(strCooperatorName, aValue); }
    // The entry names its own owner as the cooperator.
    bool IsOwnerParams() const;

    using TDatabaseItem::WriteToDatabase;
    // Cooperations are written with their company only: False, nothing sent.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

protected:
    TCompanyTicketExchange() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// The company editor's view of one document's or warning's files: a file added goes through the
// holder; a never-saved one deleted leaves the list, a saved one is marked deleted for the company's
// save. An index outside the list raises the list's range error.
class TCompanyDocumentFileAttachmentManager final : public TFileAttachmentManager
{
public:
    explicit TCompanyDocumentFileAttachmentManager(TCompanyDocument *AOwner)
        : TFileAttachmentManager(AOwner), fDocument(AOwner)
    {
    }
    TFileAttachment *GetItem(int AIndex) override;
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override;

private:
    TCompanyDocument *fDocument;
};

class TCompanyWarningFileAttachmentManager final : public TFileAttachmentManager
{
public:
    explicit TCompanyWarningFileAttachmentManager(TCompanyWarning *AOwner)
        : TFileAttachmentManager(AOwner), fWarning(AOwner)
    {
    }
    TFileAttachment *GetItem(int AIndex) override;
    void DeleteItem(int AIndex) override;
    TFileAttachment *Add(const QString &AName) override;
    int Count() override;

private:
    TCompanyWarning *fWarning;
};

// Which parts of the company editor a company type shows, by the document-type ids configured for
// it (negative ids name the parts).
class TCompanyTypeXCompanyDocType : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyTypeXCompanyDocType)

public:
    enum TIntegerIndex
    {
        intCompanyDocumentType_ID,
        intCount
    };
    int CompanyDocumentType_ID() const { return GetIntegerProperty(intCompanyDocumentType_ID); }
    void SetCompanyDocumentType_ID(int aValue) { SetIntegerProperty(intCompanyDocumentType_ID, aValue); }

protected:
    TCompanyTypeXCompanyDocType() = default;
    void InitPropertyArrays() override;
};

class TCompanyTypeXCompanyDocTypeMgr : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCompanyTypeXCompanyDocTypeMgr)

public:
    enum TObjectListIndex
    {
        listItems,
        listCount
    };
    TDatabaseItemList *Items() const { return GetObjectListProperty(listItems); }
    void AddDocType(int aId);

    bool IsDocTypeVisible(int ADocActionType_ID) const { return !HasItem(ADocActionType_ID); }
    bool IsCombustionStdVisible() const { return !HasItem(-1); }
    bool IsTicketRegisterVisible() const { return !HasItem(-2); }
    bool IsBucPCVisible() const { return !HasItem(-3); }
    bool IsTabServiceVisible() const { return !HasItem(-11); }
    bool IsTabDocsVisible() const { return !HasItem(-10); }
    bool IsXXXResVisible() const { return !HasItem(-100); }
    // The opposite sense of the others: shown only when configured.
    bool IsBrandVisible() const { return HasItem(-4); }

protected:
    TCompanyTypeXCompanyDocTypeMgr() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;

private:
    bool HasItem(int aId) const;
};

void RegisterCompanyEntryClasses();
