#pragma once

#include "core/objects/BasicClasses.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TBasicParam;
class TFileAttachment;

// One entry of a person's document list: an identity document, a certificate, a category, the
// photograph (action type 32), an archived card print-out (41) ... with its file attachments
// (reference type 6). Documents reach the server only inside their person's save. Server class path
// "PersonDocument.TPersonDocument".
class TPersonDocument : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonDocument)

public:
    enum TIntegerIndex
    {
        intPerson_ID,
        intPersonDocumentActionType_ID,
        intState,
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
        strDocumentNumber,
        strColGUID,
        strRegForm,
        strCount
    };
    enum TDatabaseItemIndex
    {
        itemPersonDocumentActionType,
        itemCount
    };
    enum TObjectListIndex
    {
        listFileAttachments,
        listCount
    };

    static constexpr int PhotographActionType = 32;
    static constexpr int ArchivedPrintOutActionType = 41;
    // The reference type of a person document's attachments.
    static constexpr int AttachmentRefType = 6;

    // A document filled from its save JSON (LoadFromJSON); with an owner, the owner's data module.
    static std::unique_ptr<TPersonDocument> CreateFromJSON(const QString &AText, TDatabaseItem *aOwner = nullptr);

    int Person_ID() const { return GetIntegerProperty(intPerson_ID); }
    void SetPerson_ID(int aValue) { SetIntegerProperty(intPerson_ID, aValue); }
    int PersonDocumentActionType_ID() const { return GetIntegerProperty(intPersonDocumentActionType_ID); }
    void SetPersonDocumentActionType_ID(int aValue) { SetIntegerProperty(intPersonDocumentActionType_ID, aValue); }
    int State() const { return GetIntegerProperty(intState); }
    void SetState(int aValue) { SetIntegerProperty(intState, aValue); }
    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString DocumentNumber() const { return GetStringProperty(strDocumentNumber); }
    void SetDocumentNumber(const QString &aValue) { SetStringProperty(strDocumentNumber, aValue); }
    QString ColGUID() const { return GetStringProperty(strColGUID); }
    void SetColGUID(const QString &aValue) { SetStringProperty(strColGUID, aValue); }
    QString RegForm() const { return GetStringProperty(strRegForm); }
    void SetRegForm(const QString &aValue) { SetStringProperty(strRegForm, aValue); }

    TBasicParam *PersonDocumentActionType() const;
    TDatabaseItemList *FileAttachments() const { return GetObjectListProperty(listFileAttachments); }
    int FileAttachmentCount() const { return FileAttachments()->Count(); }
    TFileAttachment *FileAttachment(int aIndex) const;

    // A new attachment of the file (reference type 6) appended to the list; a photograph keeps one
    // current attachment, so the earlier ones are marked deleted. Marks the document and its owner
    // changed.
    TFileAttachment *AddFileAttachment(const QString &AFileName);
    // Every attachment travels as a new record (Id 0).
    void ClearReferenceAttachment();
    // Removes the attachments marked deleted.
    void ClearDeleted();
    // The document itself changed, or an attachment is marked deleted or changed.
    virtual bool AnyChanged() const;
    void IsNotChanged() { SetChanged(false); }

    // The document save JSON: its object JSON (prepared as for a save) with "FileAttachmentList",
    // the attachments' JSON, leaving out those never stored and marked deleted.
    QJsonObject SaveToJSON() const;
    // The same object as the save sends it, as text.
    QByteArray SaveJSONText() const;
    // The reverse; attachments found under "FileAttachmentList" are appended.
    void LoadFromJSON(const QString &AText);

    using TDatabaseItem::ReadFromDatabase;
    // The document of that id with its attachments, read by the action object into a temporary
    // document and assigned here; the document keeps its owner. A failed read leaves it emptied.
    [[nodiscard]] bool ReadFromDatabase(int aId) override;
    // Documents have no list procedure of their own: False.
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override;

    using TDatabaseItem::WriteToDatabase;
    // Documents are written with their person only: False, nothing is sent.
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

protected:
    TPersonDocument() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};
