#pragma once

#include "ui/editors/BaseEditorFrameEx.h"

#include <memory>

class QComboBox;
class QPlainTextEdit;
class QWidget;
class TCompanyDocument;
class TCompanyDocumentFileAttachmentManager;
class TCompanyTypeXCompanyDocTypeMgr;
class TDateTimePicker;
class TframeFileAttachmentsEditor;

// What the document frame works with besides the document. Their positional form: [0] Manager, as
// an object, [1] Kind, [2] CompanyTypeId.
struct TCompanyDocumentFrameOptions
{
    TCompanyTypeXCompanyDocTypeMgr *Manager = nullptr; // which document types the company type shows (not owned)
    int Kind = 0;                                      // 0 a document, 1 a category entry
    int CompanyTypeId = 0;                             // picks the categories offered
};

// One document or category entry of a company: its type (or category), its day, the day it is
// valid to, a description and its files. The frame edits a copy and hands it back only with
// GetValuesFromInterface.
class TframeCompanyDocument final : public TframeBaseEditorEx
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCompanyDocument)

public:
    static inline const QString DateErrorMessage = QStringLiteral("Data|Wartość musi być wybrana.|0");
    static inline const QString ValidToErrorMessage =
        QStringLiteral("Ważne do|Wartość musi być wybrana i większa od wartości w plu \"Data\".|0");
    static inline const QString TypeErrorMessage = QStringLiteral("Typ|Wartość musi być wybrana.|0");
    static constexpr int DescriptionMaxLength = 500;

    explicit TframeCompanyDocument(QWidget *aParent = nullptr);
    ~TframeCompanyDocument() override;

    void SetOptions(const TCompanyDocumentFrameOptions &aOptions) { fOptions = aOptions; }
    const TCompanyDocumentFrameOptions &Options() const { return fOptions; }
    // The working copy (nullptr before a document was prepared).
    TCompanyDocument *Document() const { return FDocument.get(); }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A type or category must be chosen; a ticked valid-to day may not lie before the day.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;

private:
    void FillTypes();

    QComboBox *cbCompanyDocumentActionType;
    TDateTimePicker *dtDate;
    TDateTimePicker *dtValidTo;
    QPlainTextEdit *mDescriptionServ;
    QWidget *pFileAttachments;
    TframeFileAttachmentsEditor *fAttachments;
    std::unique_ptr<TCompanyDocument> FDocument;
    std::unique_ptr<TCompanyDocumentFileAttachmentManager> fManager;
    TCompanyDocumentFrameOptions fOptions;
};
