#pragma once

// A form or application template a resident may receive: a small record (date, end of validity,
// document number, description) whose file, the form itself, is its attachment (reference type
// 14). The resident desk reads one by id with its files to fill it for a resident. Server class
// path "PersonDocumentReportTemplates.TPersonDocumentReportTemplates".
#include "core/objects/BasicClasses.h"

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

    TDateTime Date() const { return GetDateTimeProperty(dtDate); }
    TDateTime ValidTo() const { return GetDateTimeProperty(dtValidTo); }
    QString Description() const { return GetStringProperty(strDescription); }
    QString DocumentNumber() const { return GetStringProperty(strDocumentNumber); }
    TDatabaseItemList *FileAttachments() const { return GetObjectListProperty(listFileAttachments); }
    int FileAttachmentCount() const;
    TFileAttachment *FileAttachment(int aIndex) const;

    using TDatabaseItem::ReadFromDatabase;
    // "GetObject" of the template, then its files: the ids of "LPC_FileAttachmentGetAll"
    // ("@Reference_Id=<id>,@RefType=14"), each read as an attachment owned by the template. An id
    // the server does not have leaves the template empty; True unless the call itself failed.
    [[nodiscard]] bool ReadFromDatabase(int aId) override;

protected:
    TPersonDocumentReportTemplates() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
};
