#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QPlainTextEdit;
class TBasicParamList;
class TBusDocument;
class TBusDocumentFileAttachmentManager;
class TBusTypeXBusDocTypeMgr;
class TframeFileAttachmentsEditor;

// The editor of one vehicle document: its type (those the vehicle type hides are not offered), its
// dates, the mileages of a technical inspection (type 7), a description and the files attached.
// It works on its own copy of the document and never writes to the server. Positional parameter:
// (the vehicle-type rules, not owned).
class TframeBusDocument final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBusDocument)

public:
    static constexpr int DescriptionMaxLength = 500;
    static constexpr int FileAttachmentsPanelHeight = 161;
    // The document type whose mileages are kept.
    static constexpr int InspectionType = 7;
    static inline const QString ChooseEntry = QStringLiteral("_wybierz");

    // Reads the document action types (dictionary kind 6) from the server.
    explicit TframeBusDocument(QWidget *aParent = nullptr);
    ~TframeBusDocument() override;

    TErrorFrameList &Errors() { return fErrors; }
    TBusDocument *Document() const { return FDocument.get(); }
    const TBusTypeXBusDocTypeMgr *BusTypeXBusDoc() const { return fBusTypeXBusDoc; }
    void SetBusTypeXBusDoc(const TBusTypeXBusDocTypeMgr *aRules) { fBusTypeXBusDoc = aRules; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // A type must be chosen; when both dates are ticked the end may not fall before the start day.
    bool Validate() override;
    // Grows the frame and its window when the attachment editor needs more room.
    void pFileAttachmentsResize();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillTypeList();
    int SelectedTypeId() const;
    void TypeChanged();
    void MilageToClicked();

    std::unique_ptr<TBusDocument> FDocument;
    std::unique_ptr<TBasicParamList> fDocumentActionTypeList;
    const TBusTypeXBusDocTypeMgr *fBusTypeXBusDoc = nullptr;
    TErrorFrameList fErrors;
    std::unique_ptr<TBusDocumentFileAttachmentManager> fFileAttachmentManager;
    TframeFileAttachmentsEditor *fframeFileAttachmentsEditor = nullptr;
    bool fFileAttachmentPanelResizing = false;

    QFrame *pBaseTop = nullptr;
    QComboBox *cbBusDocumentActionType = nullptr;
    TDateTimePicker *dtDate = nullptr;
    TDateTimePicker *dtValidTo = nullptr;
    QFrame *pMilages = nullptr;
    QDoubleSpinBox *edCurrentMilageServ = nullptr;
    QCheckBox *chbMilageTo = nullptr;
    QDoubleSpinBox *jseValidToMilage = nullptr;
    QFrame *pDesc = nullptr;
    QPlainTextEdit *mDescriptionServ = nullptr;
    QFrame *pFileAttachments = nullptr;
};

// The mileage spin edits of the vehicle editors: the stored integer / 1000 with three decimals,
// as large as the stored integer allows.
QDoubleSpinBox *NewBusMilageEdit(const QString &aName);
// The shown mileage stored as × 1000 rounded to the nearest integer.
int BusMilageFromShown(double aShown);
double BusMilageShown(int aStored);
