#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class TBasicParamList;
class TDriverTypeXDriverDocTypeMgr;
class TframeFileAttachmentsEditor;
class TPersonDocument;
class TPersonDocumentFileAttachmentManager;

// What the document editor is given beside its document: the person type's configuration (the
// document types it hides, not owned) and the kind of list the document belongs to.
struct TDriverDocumentOptions
{
    enum TKind
    {
        dkDocuments = 0,
        dkCategories = 1,
    };
    const TDriverTypeXDriverDocTypeMgr *DriverTypeXDriverDocMgr = nullptr;
    int Kind = dkDocuments;
};

// The editor of one person document: date, type, number, end of validity, description and the
// files attached. It works on its own copy of the document and never writes to the server; the
// attachment editor below uploads each file as it is added, and the frame accepts the document
// only once those uploads have ended. Positional parameters: (configuration, kind).
class TframeDriverDocument final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeDriverDocument)

public:
    static constexpr int DocumentNumberMaxLength = 60;
    static constexpr int DescriptionMaxLength = 500;
    static constexpr int FileAttachmentsPanelHeight = 161;
    static inline const QString ChooseEntry = QStringLiteral("_wybierz");
    static inline const QString PhotographEntry = QStringLiteral("fotografia");
    static inline const QString TransferRunningMessage =
        QStringLiteral("Trwa transfer plików między programem a serwerem.");

    // Reads the document types (dictionary kind 9) from the server.
    explicit TframeDriverDocument(QWidget *aParent = nullptr);
    ~TframeDriverDocument() override;

    TErrorFrameList &Errors() { return fErrors; }
    const TDriverDocumentOptions &Options() const { return FOptions; }
    void SetOptions(const TDriverDocumentOptions &aOptions) { FOptions = aOptions; }
    const TDriverTypeXDriverDocTypeMgr *DriverTypeXDriverDocMgr() const { return FOptions.DriverTypeXDriverDocMgr; }
    TPersonDocument *Document() const { return FDocument.get(); }

    void Clear() override;
    // The controls into the working copy, then the copy (with its attachments) into DatabaseItem.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A type must be chosen, and every new file must have reached the server: failed uploads are
    // sent again, dropped or returned to; running ones keep the window open.
    bool Validate() override;
    // The window's close query: no close while a file travels, whatever button closes it.
    void OnCanClose(QObject *Sender, bool &CanClose);
    // Grows the frame and its window when the attachment editor needs more room.
    void pFileAttachmentsResize();
    // Whether a file of the document travels now (either way), and whether an upload does.
    bool AnyTransferInProgress() const;
    bool AnyUploadInProgress() const;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillTypeList();
    void SelectType(int aId);
    int SelectedTypeId() const;

    std::unique_ptr<TPersonDocument> FDocument;
    TErrorFrameList fErrors;
    std::unique_ptr<TBasicParamList> fDocumentActionTypeList;
    TDriverDocumentOptions FOptions;
    TframeFileAttachmentsEditor *fframeFileAttachmentsEditor = nullptr;
    std::unique_ptr<TPersonDocumentFileAttachmentManager> fFileAttachmentManager;
    bool fFileAttachmentPanelResizing = false;

    TDateTimePicker *dtDate = nullptr;
    QComboBox *cbDriverDocumentActionType = nullptr;
    QLineEdit *edDocumentNumber = nullptr;
    TDateTimePicker *dtValidTo = nullptr;
    QPlainTextEdit *mDescriptionServ = nullptr;
    QFrame *pFileAttachments = nullptr;
};
