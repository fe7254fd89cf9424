#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class TDateTimePicker;
class TframeFileAttachmentsEditor;
class TPersonDocumentReportTemplates;
class TPersonDocumentReportTemplatesFileAttachmentManager;

// The editor of one form template: date, document number, end of validity, description and the
// form's file. It works on its own copy of the template; the attachment editor below uploads a file
// as soon as it is chosen, and the frame accepts the template only with one file at most and once
// its new files have reached the server.
class TframeDriverDocumentPersonTemplates final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeDriverDocumentPersonTemplates)

public:
    static constexpr int DocumentNumberMaxLength = 60;
    // As many as the template keeps.
    static constexpr int DescriptionMaxLength = 60;
    static constexpr int FileAttachmentsPanelHeight = 163;
    static inline const QString TransferRunningMessage =
        QStringLiteral("Trwa transfer plików między programem a serwerem.");

    explicit TframeDriverDocumentPersonTemplates(QWidget *aParent = nullptr);
    ~TframeDriverDocumentPersonTemplates() override;

    TErrorFrameList &Errors() { return fErrors; }
    TPersonDocumentReportTemplates *Document() const { return FDocument.get(); }

    void Clear() override;
    // The controls into the working copy, then the copy (with its files) into DatabaseItem.
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A document number, one visible file at most, and every new file on the server: failed
    // uploads are sent again, dropped or returned to; running ones keep the window open.
    bool Validate() override;
    // The window's close query: no close while a file travels, whatever button closes it.
    void OnCanClose(QObject *Sender, bool &CanClose);
    // Grows the frame and its window when the attachment editor needs more room.
    void pFileAttachmentsResize();
    // Whether a file of the template travels now (either way), and whether an upload does.
    bool AnyTransferInProgress() const;
    bool AnyUploadInProgress() const;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    // The one positional parameter the window routines hand over is not used.
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    std::unique_ptr<TPersonDocumentReportTemplates> FDocument;
    TErrorFrameList fErrors;
    TframeFileAttachmentsEditor *fframeFileAttachmentsEditor = nullptr;
    std::unique_ptr<TPersonDocumentReportTemplatesFileAttachmentManager> fFileAttachmentManager;
    bool fFileAttachmentPanelResizing = false;

    TDateTimePicker *dtDate = nullptr;
    QLineEdit *edDocumentNumber = nullptr;
    TDateTimePicker *dtValidTo = nullptr;
    QPlainTextEdit *mDescriptionServ = nullptr;
    QFrame *pFileAttachments = nullptr;
};
