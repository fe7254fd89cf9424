/*
 * Edits one resident document: its date, type, number, optional end date, description and attached
 * files. DoPrepareInterface copies the given item into the frame's own FDocument and fills the
 * controls from it; GetValuesFromInterface takes the controls back into FDocument and then assigns
 * that to the item. The attachment manager and the transfer checks work on FDocument too, so it is
 * the state they all share. The type list carries pointers to dictionary entries, from which the
 * chosen id is read. DoPrepareInterface has to run before Validate, because it creates the
 * attachment manager that Validate uses.
 */
#include "residents/widgets/documents/DriverDocumentFrame.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StringList.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonDocumentFileAttachmentManager.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The document type ranges of the two lists.
constexpr int DocumentsFirstId = 1;
constexpr int DocumentsLastId = 100;
// The two ranges do not overlap, so a type belongs to the documents or to the categories, not to
// both.
constexpr int CategoriesFirstId = 101;
constexpr int CategoriesLastId = 200;

// Null stands for no choice: index -1 is caught here, and the prompt row carries no data, which
// converts to a null pointer as well.
const TBasicParam *DocumentTypeEntryOf(const QComboBox *aList, int aIndex)
{
    return aIndex < 0 ? nullptr : static_cast<const TBasicParam *>(aList->itemData(aIndex).value<void *>());
}

// The whole part of the value is the day and the fraction the time of day, so 45000.75 (18:00)
// becomes 45000, midnight of the same day.
TDateTime DocumentDay(TDateTime aValue)
{
    return TDateTime(std::floor(aValue.Value()));
}

} // namespace

TframeDriverDocument::TframeDriverDocument(QWidget *aParent)
    : TframeBaseEditor(aParent), FDocument(Create<TPersonDocument>()),
      fDocumentActionTypeList(TBasicParamList::New(bpkBasicPersonDocumentActionType))
{
    setObjectName(QStringLiteral("frameDriverDocument"));
    resize(385, 364);
    // Without the dictionary the type list offers nothing to choose, and the document cannot be
    // accepted: that is said beside the list, not as a failure of the window.
    try {
        if (!fDocumentActionTypeList->ReadFromDatabase(0))
            qCWarning(lcServerAccess) << "document types unreadable";
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "document types unreadable:" << e.what();
    }

    dtDate = new TDateTimePicker;
    dtDate->setObjectName(QStringLiteral("dtDate"));
    cbDriverDocumentActionType = new QComboBox;
    cbDriverDocumentActionType->setObjectName(QStringLiteral("cbDriverDocumentActionType"));
    edDocumentNumber = new QLineEdit;
    edDocumentNumber->setObjectName(QStringLiteral("edDocumentNumber"));
    edDocumentNumber->setMaxLength(DocumentNumberMaxLength);
    dtValidTo = new TDateTimePicker;
    dtValidTo->setObjectName(QStringLiteral("dtValidTo"));
    dtValidTo->SetShowCheckbox(true);
    mDescriptionServ = new QPlainTextEdit;
    mDescriptionServ->setObjectName(QStringLiteral("mDescriptionServ"));
    // Tab moves on to the next control instead of typing a tab. The length limit needs a helper
    // below, since QPlainTextEdit has no maximum length of its own.
    mDescriptionServ->setTabChangesFocus(true);
    mDescriptionServ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LimitPlainTextLength(mDescriptionServ, DescriptionMaxLength);
    pFileAttachments = new QFrame;
    pFileAttachments->setObjectName(QStringLiteral("pFileAttachments"));
    pFileAttachments->setMinimumHeight(FileAttachmentsPanelHeight);
    pFileAttachments->resize(385, FileAttachmentsPanelHeight);

    const auto label = [](const QString &aCaption, QWidget *aBuddy) {
        auto *result = new QLabel(aCaption);
        result->setBuddy(aBuddy);
        return result;
    };
    auto *form = new QFormLayout;
    form->addRow(label(QStringLiteral("Data"), dtDate), dtDate);
    form->addRow(label(QStringLiteral("Typ"), cbDriverDocumentActionType), cbDriverDocumentActionType);
    form->addRow(label(QStringLiteral("Numer dokumentu"), edDocumentNumber), edDocumentNumber);
    form->addRow(label(QStringLiteral("Ważne do (data)"), dtValidTo), dtValidTo);
    form->addRow(label(QStringLiteral("Opis"), mDescriptionServ), mDescriptionServ);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    // The stretch gives spare height to the form rather than to the attachment panel.
    layout->addLayout(form, 1);
    layout->addWidget(pFileAttachments);

    fframeFileAttachmentsEditor = new TframeFileAttachmentsEditor(pFileAttachments);
    fframeFileAttachmentsEditor->SetEditorHeight(FileAttachmentsPanelHeight);
    auto *panel = new QVBoxLayout(pFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(fframeFileAttachmentsEditor);
    // Installed last, so the panel's first sizing above does not yet make the frame grow.
    pFileAttachments->installEventFilter(this);

    fErrors.Add(dtDate, QStringLiteral("Data|Wartość musi być wybrana.|0"));
    fErrors.Add(cbDriverDocumentActionType, QStringLiteral("Typ|Wartość musi być wybrana.|0"));
}

TframeDriverDocument::~TframeDriverDocument()
{
    // Taken off first: a resize of the panel while the editor lets go of its manager must not
    // start growing a frame that is being destroyed.
    pFileAttachments->removeEventFilter(this);
    // The attachment editor forgets the manager before the manager goes.
    fframeFileAttachmentsEditor->SetFileAttachmentManager(nullptr);
}

void TframeDriverDocument::Clear()
{
    ClearEditorControls();
}

void TframeDriverDocument::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 2);
    TDriverDocumentOptions options;
    // The first parameter must be present. An object of another class becomes null through the
    // cast, and without a manager FillTypeList hides no types. The second may be left out, and the
    // kind then keeps the default of TDriverDocumentOptions.
    options.DriverTypeXDriverDocMgr = dynamic_cast<const TDriverTypeXDriverDocTypeMgr *>(AParams.at(0).AsObject());
    if (AParams.size() > 1)
        options.Kind = AParams.at(1).AsInteger();
    SetOptions(options);
}

void TframeDriverDocument::FillTypeList()
{
    // The entries as the dictionary holds them, then the photograph out, sorted by name, the
    // types the person type hides out, and the prompt on top.
    TStringList entries;
    const bool documents = FOptions.Kind == TDriverDocumentOptions::dkDocuments;
    const bool categories = FOptions.Kind == TDriverDocumentOptions::dkCategories;
    // For any other kind the entries stay empty and the list offers the prompt alone.
    if (documents || categories) {
        const int first = documents ? DocumentsFirstId : CategoriesFirstId;
        const int last = documents ? DocumentsLastId : CategoriesLastId;
        fDocumentActionTypeList->ToStrings(entries, true, first, last, true);
    }
    if (const int photograph = entries.IndexOf(PhotographEntry); photograph >= 0)
        entries.Delete(photograph);
    entries.Sort();
    // Runs from the end because Delete moves the later entries down; counting up would skip the
    // entry after each one removed.
    for (int i = entries.Count() - 1; i >= 0; --i) {
        const auto *entry = static_cast<const TBasicParam *>(entries.Objects(i));
        if (FOptions.DriverTypeXDriverDocMgr && !FOptions.DriverTypeXDriverDocMgr->IsDocTypeVisible(entry->Id()))
            entries.Delete(i);
    }
    cbDriverDocumentActionType->clear();
    // The prompt is added without data, so SelectedTypeId gives 0 for it and Validate treats it as
    // nothing chosen.
    cbDriverDocumentActionType->addItem(ChooseEntry);
    for (int i = 0; i < entries.Count(); ++i)
        cbDriverDocumentActionType->addItem(entries.Strings(i),
                                            QVariant::fromValue(static_cast<void *>(entries.Objects(i))));
    cbDriverDocumentActionType->setCurrentIndex(0);
}

void TframeDriverDocument::SelectType(int aId)
{
    // Starts at 1, as the prompt in row 0 has no entry to read an id from. An id that is not in
    // the list leaves the selection alone, which right after FillTypeList means the prompt.
    for (int i = 1; i < cbDriverDocumentActionType->count(); ++i) {
        if (DocumentTypeEntryOf(cbDriverDocumentActionType, i)->Id() == aId) {
            cbDriverDocumentActionType->setCurrentIndex(i);
            return;
        }
    }
}

int TframeDriverDocument::SelectedTypeId() const
{
    const TBasicParam *entry =
        DocumentTypeEntryOf(cbDriverDocumentActionType, cbDriverDocumentActionType->currentIndex());
    return entry ? entry->Id() : 0;
}

void TframeDriverDocument::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    // The list must be filled before SelectType below, which can only pick from rows already
    // there.
    FillTypeList();
    SetReadOnly(AReadOnly);
    if (DatabaseItem) {
        FDocument->Assign(DatabaseItem);
        // A date of 0 or less counts as not set, and the current time is offered instead.
        dtDate->SetDateTime(FDocument->Date().Value() <= 0 ? Now() : FDocument->Date());
        SelectType(FDocument->PersonDocumentActionType_ID());
        // The same rule marks a document without an end: the picker holds the current time but is
        // unchecked, and GetValuesFromInterface then writes an empty date back, so the time shown
        // is not stored.
        const bool ends = FDocument->ValidTo().Value() > 0;
        dtValidTo->SetDateTime(ends ? FDocument->ValidTo() : Now());
        dtValidTo->SetChecked(ends);
        mDescriptionServ->setPlainText(FDocument->Description());
        edDocumentNumber->setText(FDocument->DocumentNumber());
    }

    edDocumentNumber->setReadOnly(AReadOnly);
    mDescriptionServ->setReadOnly(AReadOnly);
    // The text fields are made read-only, while these three controls are disabled as a whole.
    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(cbDriverDocumentActionType),
                             static_cast<QWidget *>(dtValidTo)})
        control->setEnabled(!AReadOnly);
    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(cbDriverDocumentActionType),
                             static_cast<QWidget *>(edDocumentNumber), static_cast<QWidget *>(dtValidTo),
                             static_cast<QWidget *>(mDescriptionServ)})
        SetControlColours(control, EditorColourScheme().Pair(AReadOnly));

    // Built over FDocument, not over the item passed in, so attachment work goes to the frame's
    // own copy. It follows the Assign above, when that copy already holds the item's values.
    fFileAttachmentManager = std::make_unique<TPersonDocumentFileAttachmentManager>(FDocument.get());
    fframeFileAttachmentsEditor->SetFileAttachmentManager(fFileAttachmentManager.get());
    fframeFileAttachmentsEditor->SetReadOnly(AReadOnly);
    fframeFileAttachmentsEditor->Initialize();

    // Comes after the general colouring, which would otherwise paint over the required mark; a
    // read-only form shows no such mark.
    if (!AReadOnly)
        for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(cbDriverDocumentActionType)})
            SetControlColours(control, EditorColourScheme().Required);
}

void TframeDriverDocument::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    if (!DatabaseItem)
        return;
    // The picker may carry a time of day, as it does when filled from Now(), so only the day is
    // kept.
    FDocument->SetDate(DocumentDay(dtDate->DateTime()));
    if (const TBasicParam *entry =
            DocumentTypeEntryOf(cbDriverDocumentActionType, cbDriverDocumentActionType->currentIndex())) {
        // The type object and the id are set together so that both name the same type. With the
        // prompt selected neither is touched.
        FDocument->PersonDocumentActionType()->Assign(entry);
        FDocument->SetPersonDocumentActionType_ID(entry->Id());
    }
    FDocument->SetValidTo(dtValidTo->Checked() ? DocumentDay(dtValidTo->DateTime()) : TDateTime());
    FDocument->SetDescription(mDescriptionServ->toPlainText());
    FDocument->SetDocumentNumber(edDocumentNumber->text());
    // The item changes only here, after all the controls have been read into FDocument.
    DatabaseItem->Assign(FDocument.get());
}

bool TframeDriverDocument::Validate()
{
    const bool typeChosen = SelectedTypeId() != 0;
    // Set in both directions, so a mark left by an earlier refusal disappears once a type is
    // chosen.
    fErrors.SetFrameVisible(cbDriverDocumentActionType, !typeChosen);
    // Happens on every call, before the outcome is known, so FDocument counts as changed even when
    // the check fails.
    FDocument->SetChanged(true);
    if (!typeChosen) {
        fErrors.SetFocusOnFirstError();
        return false;
    }
    // With a type chosen, the attachments have the last word on saving.
    return FileAttachmentsAllowSave(*fFileAttachmentManager);
}

bool TframeDriverDocument::AnyTransferInProgress() const
{
    return AnyAttachmentTransferRunning(*FDocument->FileAttachments());
}

bool TframeDriverDocument::AnyUploadInProgress() const
{
    return AnyAttachmentTransferRunning(*FDocument->FileAttachments(), true);
}

void TframeDriverDocument::OnCanClose(QObject *, bool &CanClose)
{
    // Overwrites whatever answer CanClose came with; the warning appears only when closing is
    // refused.
    CanClose = !AnyTransferInProgress();
    if (!CanClose)
        UserMessages().ShowWarning(TransferRunningMessage);
}

void TframeDriverDocument::pFileAttachmentsResize()
{
    // Growing the frame can resize the panel again and lead back here through eventFilter; the
    // flag is a member, so its state lasts across such nested calls.
    GrowFrameToAttachmentPanel(*this, *pFileAttachments, fFileAttachmentPanelResizing);
}

bool TframeDriverDocument::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == pFileAttachments && aEvent->type() == QEvent::Resize)
        pFileAttachmentsResize();
    // The resize is only observed: the event still goes on to the base class and to the panel
    // itself unless the base stops it.
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}
