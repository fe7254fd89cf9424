#pragma once

// A form or application template a resident may receive: a small record (date, end of validity,
// document number, description) whose file, the form itself, is its attachment (reference type
// 14). The resident desk reads one by id with its files to fill it for a resident; the settings
// page ("Formularze i wnioski") lists, adds, replaces and deletes them. Server class path
// "PersonDocumentReportTemplates.TPersonDocumentReportTemplates".
#include "core/objects/BasicClasses.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TDatabaseItemList;
class TFileAttachment;

class TPersonDocumentReportTemplates : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonDocumentReportTemplates)

public:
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
        strCount
    };
    enum TObjectListIndex
    {
        listFileAttachments,
        listCount
    };
    static constexpr int AttachmentRefType = 14;
    static constexpr int DescriptionLength = 60;
    static constexpr int DocumentNumberLength = 500;

    // A template filled from its save JSON (LoadFromJSON).
    static std::unique_ptr<TPersonDocumentReportTemplates> CreateFromJSON(const QString &AText);

    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    void SetDate(TDateTime aValue) { SetDateTimeProperty(dtDate, aValue); }
    // 0: no end.
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    void SetValidTo(TDateTime aValue) { SetDateTimeProperty(dtValidTo, aValue); }
    QString Description() const { return GetStringProperty(strDescription); }
    void SetDescription(const QString &aValue) { SetStringProperty(strDescription, aValue); }
    QString DocumentNumber() const { return GetStringProperty(strDocumentNumber); }
    void SetDocumentNumber(const QString &aValue) { SetStringProperty(strDocumentNumber, aValue); }
    TDatabaseItemList *FileAttachments() const { return GetObjectListProperty(listFileAttachments); }
    int FileAttachmentCount() const;
    TFileAttachment *FileAttachment(int aIndex) const;

    // A new attachment of the file (reference type 14) appended to the list; the template and its
    // owner are marked changed.
    TFileAttachment *AddFileAttachment(const QString &AFileName);
    // Every attachment travels as a new record (Id 0).
    void ClearReferenceAttachment();
    // Removes the attachments marked deleted, from the last to the first.
    void ClearDeleted();
    // The template itself changed, or an attachment is marked deleted or changed.
    virtual bool AnyChanged() const;
    void IsNotChanged() { SetChanged(false); }

    // The template's save JSON: its object JSON (sub-items and persistents kept; data module,
    // actions, lists and owner left out) with "FileAttachmentList", the attachments' JSON in list
    // order, leaving out those never stored and marked deleted. The template is not changed.
    QJsonObject SaveToJSON() const;
    // The reverse: the template's own fields, then an attachment owned by the template for each
    // element of "FileAttachmentList" when it holds an array. Raises on text that is no template.
    void LoadFromJSON(const QString &AText);

    using TDatabaseItem::ReadFromDatabase;
    // Through the action object into a temporary template, then assigned here: "GetObject" of the
    // template, then its files (the ids of "LPC_FileAttachmentGetAll" with "@RefType=14"). An id
    // the server does not have leaves the template empty and answers True; a call that did not
    // reach the server answers False and leaves the template as it was.
    [[nodiscard]] bool ReadFromDatabase(int aId) override;
    // The template has no list procedure: False.
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override;
    using TDatabaseItem::WriteToDatabase;
    // "SetPersonDocumentReportTemplates" through the action object; nothing is sent for an
    // unchanged template.
    [[nodiscard]] bool WriteToDatabase() override;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    // The template under "PersonDocumentReportTemplates" of AObj, written.
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TDatabaseItem::DeleteFromDatabase;
    // "DelPersonDocumentReportTemplates": the list's "Usuń" reaches the server's delete.
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;
    // The template under "PersonDocumentReportTemplates" of AObj, deleted by its id.
    [[nodiscard]] bool DeleteFromDatabaseFromJSON(const QJsonObject &AObj);
    // The templates offer no filters.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    using TDatabaseItem::Filters;

protected:
    TPersonDocumentReportTemplates() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// Registers TPersonDocumentReportTemplates with the class registry.
void RegisterPersonDocumentReportTemplatesClasses();
