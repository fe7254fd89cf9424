/*
 * Implements the entries that hang from a company: documents, warnings, ticket exchanges, their
 * dictionary kinds and the document types configured for a company type. The classes size their
 * property arrays by count constants and reach the slots by index, with unchecked casts that
 * depend on what CreateProperties put there. Documents load from and save to JSON with their
 * files, and their direct database methods return false. Adding a file to a document or warning
 * marks both the holder and its owner as changed. The classes must be registered through the last
 * function to be known to the class registry.
 */
#include "companies/model/CompanyEntries.h"

#include "companies/model/DBClassesCompanies.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/JSONFieldReader.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>

// The quoted name matches the part before the dot in the class paths used by requests, such as
// "Companies.TCompanyDocument".
IMPLEMENT_PERSISTENT_CLASS(TCompanyStatus, TBasicParam, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyDocumentType, TBasicParam, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyDocCategoryType, TBasicParam, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyWarningType, TBasicParam, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TBrand, TBasicParam, "Brand")
IMPLEMENT_PERSISTENT_CLASS(TCompanyDocument, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyWarning, TAutoDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyTicketExchange, TDatabaseItem, "Companies")
IMPLEMENT_PERSISTENT_CLASS(TCompanyTypeXCompanyDocType, TDatabaseItem, "CompanyTypeXCompanyDoc")
IMPLEMENT_PERSISTENT_CLASS(TCompanyTypeXCompanyDocTypeMgr, TDatabaseItem, "CompanyTypeXCompanyDoc")

namespace {

// A dictionary entry class is always of its one kind, whatever it was created with.
TCreateArgs EntryArgsOfKind(const TCreateArgs &aArgs, TBasicParamKind aKind)
{
    // The caller's arguments are constant, so a copy is changed.
    TCreateArgs args = aArgs;
    // Replaces the whole parameter array, so a kind passed by the creator is dropped.
    args.Params = TVariantArray{Variant(static_cast<int>(aKind))};
    // The creation kind must say that parameters are present. A status created with only an owner
    // turns from Owner into OwnerParams; kinds other than Plain and Owner are kept.
    if (args.Kind == TCreateKind::Plain)
        args.Kind = TCreateKind::Params;
    else if (args.Kind == TCreateKind::Owner)
        args.Kind = TCreateKind::OwnerParams;
    return args;
}

// The holder's new file: reference type of the holder's kind, marked on the holder and its company.
TFileAttachment *AddHolderAttachment(TDatabaseItem &aHolder, TAttachmentsList &aList, int aRefType,
                                     const QString &AFileName)
{
    std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(&aHolder);
    attachment->SetRefType(aRefType);
    attachment->SetName(AFileName);
    attachment->SetdmMain(aHolder.dmMain());
    // Taken before the move, which leaves attachment null. The list owns the file, so the returned
    // pointer must not be deleted and is good only while the list keeps the file.
    TFileAttachment *added = attachment.get();
    aList.Add(std::move(attachment));
    aHolder.SetChanged(true);
    // The mark goes one level up, so a company sees that one of its documents or warnings has a
    // new file. A holder without an owner marks only itself.
    if (aHolder.Owner())
        aHolder.Owner()->SetChanged(true);
    return added;
}

} // namespace

void TCompanyStatus::AfterCreate(const TCreateArgs &aArgs)
{
    // The arguments are rewritten before the base class sees them. The four dictionary classes
    // below work the same way, each with its own kind.
    TBasicParam::AfterCreate(EntryArgsOfKind(aArgs, bpkCompanyStatus));
}

void TCompanyDocumentType::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParam::AfterCreate(EntryArgsOfKind(aArgs, bpkCompanyDocumentType));
}

void TCompanyDocCategoryType::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParam::AfterCreate(EntryArgsOfKind(aArgs, bpkCompanyDocCategoryType));
}

void TCompanyWarningType::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParam::AfterCreate(EntryArgsOfKind(aArgs, bpkCompanyWarningType));
}

void TBrand::AfterCreate(const TCreateArgs &aArgs)
{
    TBasicParam::AfterCreate(EntryArgsOfKind(aArgs, bpkBrand));
}

std::unique_ptr<TBasicParamList> NewCompanyDictionary(TBasicParamKind aKind)
{
    return TBasicParamList::New(aKind);
}

// ---------------------------------------------------------------------------------------------
// documents

void TCompanyDocument::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // An owned document works with its owner's data module from the start; without an owner the
    // base class's setting stays.
    if (aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

void TCompanyDocument::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCompanyDocument>(this));
}

void TCompanyDocument::InitPropertyArrays()
{
    // The counts fix how many slots each array has, so an index used by an accessor must lie below
    // the count of its array.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TCompanyDocument::CreateProperties()
{
    // Each slot gets its class here, and the accessors below cast to it without a check. The slot
    // and its accessor have to be changed together.
    CreateDatabaseItemProperty(TCompanyDocumentType::StaticClass(), itemCompanyDocumentType);
    CreateDatabaseItemProperty(TCompanyDocCategoryType::StaticClass(), itemCompanyDocCategoryType);
    // The list object is passed in because FileAttachments() casts to TAttachmentsList; it carries
    // the reference type of documents.
    AddObjectList(TFileAttachment::StaticClass(), listFileAttachments,
                  std::make_unique<TAttachmentsList>(AttachmentRefType));
}

TBasicParam *TCompanyDocument::CompanyDocumentType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemCompanyDocumentType));
}

TBasicParam *TCompanyDocument::CompanyDocCategoryType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemCompanyDocCategoryType));
}

TAttachmentsList *TCompanyDocument::FileAttachments() const
{
    return static_cast<TAttachmentsList *>(GetObjectListProperty(listFileAttachments));
}

TFileAttachment *TCompanyDocument::AddFileAttachment(const QString &AFileName)
{
    return AddHolderAttachment(*this, *FileAttachments(), AttachmentRefType, AFileName);
}

int TCompanyDocument::FileAttachmentCount() const
{
    return FileAttachments()->Count();
}

void TCompanyDocument::ClearDeleted()
{
    ClearObjectListDeleted(listFileAttachments);
}

void TCompanyDocument::ClearReferenceAttachment()
{
    // With id 0 the files stay in the list but no longer point at stored records.
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetId(0);
}

QJsonObject TCompanyDocument::SaveToJSON() const
{
    // Goes through the text so that both forms hold the same content. The object sorts its keys,
    // so code that needs the written order takes SaveJSONText, as the company save does.
    return QJsonDocument::fromJson(SaveJSONText()).object();
}

QByteArray TCompanyDocument::SaveJSONText() const
{
    return DocumentWithFilesJSON(*this, *FileAttachments());
}

void TCompanyDocument::LoadFromJSON(const QString &AText)
{
    const QJsonObject json = ParseJsonObjectText(AText, ClassName());
    // Fills the plain fields first, because the type and category ids tested below come from them.
    FromJsonObject(json);
    // A positive id is looked up in the dictionary. If type 5 is found, the whole entry is copied;
    // if not, the sub-item only gets id 5, so the reference is not lost. With 0 or less the
    // sub-item stays as read.
    if (const int typeId = CompanyDocumentType_ID(); typeId > 0) {
        if (TBasicParam *type = FindBasicParam(typeId, bpkCompanyDocumentType))
            CompanyDocumentType()->Assign(type);
        else
            CompanyDocumentType()->SetId(typeId);
    }
    // The category follows the same rule, independently of the type.
    if (const int categoryId = CompanyDocCategoryType_ID(); categoryId > 0) {
        if (TBasicParam *category = FindBasicParam(categoryId, bpkCompanyDocCategoryType))
            CompanyDocCategoryType()->Assign(category);
        else
            CompanyDocCategoryType()->SetId(categoryId);
    }
    const QJsonValue list = json.value(QStringLiteral("FileAttachmentList"));
    // A missing, null or otherwise typed list is not an error: the document simply gets no files
    // from this text.
    if (!list.isArray())
        return;
    for (const QJsonValue &element : list.toArray()) {
        // Raises in the middle of the list, when fields and earlier files are already in place.
        // GetCompanyDocument drops the half-filled document in that case.
        if (!element.isObject())
            throw EConvertError(QStringLiteral("%1: FileAttachmentList holds a non-object").arg(ClassName()));
        std::unique_ptr<TFileAttachment> attachment = Create<TFileAttachment>(static_cast<TDatabaseItem *>(this));
        attachment->LoadFromJSON(element.toObject());
        // Passes on the document's data module, so the document must have its own before it is
        // loaded.
        attachment->SetdmMain(dmMain());
        FileAttachments()->Add(std::move(attachment));
    }
}

std::unique_ptr<TCompanyDocument> TCompanyDocument::CreateFromJSON(const QString &AText, TDatabaseItem *aOwner)
{
    // Creating with the owner sets the data module before the text is read, which is how the files
    // get it too.
    std::unique_ptr<TCompanyDocument> document = aOwner ? Create<TCompanyDocument>(aOwner) : Create<TCompanyDocument>();
    document->LoadFromJSON(AText);
    // LoadFromJSON does not clear the flag itself, so whoever loads a document from a stored text
    // does it afterwards.
    document->SetChanged(false);
    return document;
}

// This and the next five methods return false and touch nothing: a document is read from JSON and
// written with its company. Callers must not take false here for a missing record.
bool TCompanyDocument::ReadFromDatabase(int)
{
    return false;
}

bool TCompanyDocument::ReadDatabaseItemsFromDatabase()
{
    return false;
}

bool TCompanyDocument::WriteToDatabase()
{
    return false;
}

bool TCompanyDocument::WriteToDatabase(int &, const QString &)
{
    return false;
}

bool TCompanyDocument::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

bool TCompanyDocument::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// warnings

void TCompanyWarning::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Owner) {
        SetdmMain(aArgs.Owner->dmMain());
        // The company id is copied once, at creation. An owner that has no id yet passes on the
        // value it has then, and nothing here updates it later.
        SetCompany_ID(aArgs.Owner->Id());
        // Filling in the company is not an edit, so a new warning starts unchanged.
        SetChanged(false);
    }
}

void TCompanyWarning::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCompanyWarningActions>(this));
}

void TCompanyWarning::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TCompanyWarning::CreateProperties()
{
    CreateDatabaseItemProperty(TCompanyWarningType::StaticClass(), itemCompanyWarningType);
    // Warnings hold files in the same kind of list as documents, but with their own class's
    // reference type.
    AddObjectList(TFileAttachment::StaticClass(), listFileAttachments,
                  std::make_unique<TAttachmentsList>(AttachmentRefType));
}

TBasicParam *TCompanyWarning::CompanyWarningType() const
{
    return static_cast<TBasicParam *>(GetDatabaseItemProperty(itemCompanyWarningType));
}

TAttachmentsList *TCompanyWarning::FileAttachments() const
{
    return static_cast<TAttachmentsList *>(GetObjectListProperty(listFileAttachments));
}

TFileAttachment *TCompanyWarning::AddFileAttachment(const QString &AFileName)
{
    return AddHolderAttachment(*this, *FileAttachments(), AttachmentRefType, AFileName);
}

int TCompanyWarning::FileAttachmentCount() const
{
    return FileAttachments()->Count();
}

void TCompanyWarning::ClearDeleted()
{
    ClearObjectListDeleted(listFileAttachments);
}

void TCompanyWarning::ClearReferenceAttachment()
{
    // Same effect as for documents: the files remain, their stored ids do not.
    for (TDatabaseItem *attachment : *FileAttachments())
        attachment->SetId(0);
}

bool TCompanyWarning::ReadCompanyWarningTypeFromDatabase()
{
    const int id = CompanyWarningType_ID();
    // Without a positive type id there is nothing to look up, so no read is tried.
    if (id <= 0)
        return false;
    // Reading the type is not an edit of the warning. The flag is saved before and put back after,
    // whether the read gave true or false, so a warning with unsaved edits keeps its mark.
    const bool changed = Changed();
    const bool read = CompanyWarningType()->ReadFromDatabase(id);
    SetChanged(changed);
    return read;
}

bool TCompanyWarning::ReadDatabaseItemsFromDatabase()
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// ticket-exchange cooperations

void TCompanyTicketExchange::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    // The initial values are set after Clear, so they are what a new entry ends up with; the flag
    // goes last, since the steps before it write properties.
    Clear();
    InitPropertyValues();
    SetChanged(false);
}

void TCompanyTicketExchange::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBCompanyTicketExchange>(this));
}

void TCompanyTicketExchange::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptVariant, varCount);
    SafeSetPropertyArrayLength(diptBoolean, boolCount);
}

void TCompanyTicketExchange::InitPropertyValues()
{
    // The base values come first, so that the Null set below is what remains in the variant slots.
    TDatabaseItem::InitPropertyValues();
    // The dates are Null until set.
    for (int i = 0; i < varCount; ++i)
        SetVariantProperty(i, Variant::Null());
}

bool TCompanyTicketExchange::IsOwnerParams() const
{
    // True when the entry names its own owner as cooperator: with owner 7, cooperator 7 gives true
    // and 8 gives false. An entry without an owner is never one.
    return Owner() && CooperatorId() == Owner()->Id();
}

bool TCompanyTicketExchange::WriteToDatabase(int &, const QString &)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// attachment managers

TFileAttachment *TCompanyDocumentFileAttachmentManager::GetItem(int AIndex)
{
    // The manager keeps no list of its own: an index here is the index in the document's list, and
    // it shifts when an earlier file is removed.
    return static_cast<TFileAttachment *>(fDocument->FileAttachments()->Items(AIndex));
}

void TCompanyDocumentFileAttachmentManager::DeleteItem(int AIndex)
{
    DeleteFromList(*fDocument->FileAttachments(), AIndex, fDocument);
}

TFileAttachment *TCompanyDocumentFileAttachmentManager::Add(const QString &AName)
{
    // Goes through the document and not straight to its list, because the document also sets the
    // reference type and marks itself and the company as changed.
    return fDocument->AddFileAttachment(AName);
}

int TCompanyDocumentFileAttachmentManager::Count()
{
    return fDocument->FileAttachmentCount();
}

TFileAttachment *TCompanyWarningFileAttachmentManager::GetItem(int AIndex)
{
    // The warning's manager mirrors the document's, working on the list of fWarning.
    return static_cast<TFileAttachment *>(fWarning->FileAttachments()->Items(AIndex));
}

void TCompanyWarningFileAttachmentManager::DeleteItem(int AIndex)
{
    DeleteFromList(*fWarning->FileAttachments(), AIndex, fWarning);
}

TFileAttachment *TCompanyWarningFileAttachmentManager::Add(const QString &AName)
{
    return fWarning->AddFileAttachment(AName);
}

int TCompanyWarningFileAttachmentManager::Count()
{
    return fWarning->FileAttachmentCount();
}

// ---------------------------------------------------------------------------------------------
// the company type's document configuration

void TCompanyTypeXCompanyDocType::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
}

void TCompanyTypeXCompanyDocTypeMgr::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptObjectList, listCount);
}

void TCompanyTypeXCompanyDocTypeMgr::CreateProperties()
{
    // No list object is passed here, unlike for attachments, so items are reached through the
    // general list and cast where needed.
    CreateObjectList(TCompanyTypeXCompanyDocType::StaticClass(), listItems);
}

void TCompanyTypeXCompanyDocTypeMgr::AddDocType(int aId)
{
    // Does not check whether aId is already listed; HasItem answers that.
    std::unique_ptr<TCompanyTypeXCompanyDocType> item = Create<TCompanyTypeXCompanyDocType>();
    item->SetCompanyDocumentType_ID(aId);
    Items()->Add(std::move(item));
}

bool TCompanyTypeXCompanyDocTypeMgr::HasItem(int aId) const
{
    // A plain search from the start, which gives false for an empty list. The cast relies on the
    // item class named in CreateProperties.
    for (const TDatabaseItem *item : *Items())
        if (static_cast<const TCompanyTypeXCompanyDocType *>(item)->CompanyDocumentType_ID() == aId)
            return true;
    return false;
}

void RegisterCompanyEntryClasses()
{
    // Each class declared with the macro at the top has its line here; a class added there needs
    // one too before the registry can know it.
    RegisterClass(TBrand::StaticClass());
    RegisterClass(TCompanyStatus::StaticClass());
    RegisterClass(TCompanyDocumentType::StaticClass());
    RegisterClass(TCompanyDocCategoryType::StaticClass());
    RegisterClass(TCompanyDocument::StaticClass());
    RegisterClass(TCompanyWarning::StaticClass());
    RegisterClass(TCompanyWarningType::StaticClass());
    RegisterClass(TCompanyTicketExchange::StaticClass());
    RegisterClass(TCompanyTypeXCompanyDocType::StaticClass());
    RegisterClass(TCompanyTypeXCompanyDocTypeMgr::StaticClass());
}
