/*
 * Edits one document template through a working copy, FDocument, that stands between the controls
 * and the caller's item. DoPrepareInterface copies the item in and fills the controls;
 * GetValuesFromInterface goes the other way, from the controls to the copy and from the copy to an
 * item. The attachment manager is given the same copy, and the transfer queries read that copy's
 * files. Validate decides whether the entries can be saved, while OnCanClose looks only at running
 * transfers.
 */
#include "residents/widgets/templates/DriverDocumentPersonTemplatesEditorFrame.h"

#include "core/attachments/FileAttachmentClasses.h"
#include "platform/datetime/DateTime.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "core/util/UserMessages.h"
#include "residents/model/PersonDocumentReportTemplatesFileAttachmentManager.h"
#include "ui/attachments/FileAttachmentConfirmDialog.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

TDateTime TemplateDay(TDateTime aValue)
{
    // Whole days are the integer part and the time of day the fraction, so 45000.75 (18:00)
    // becomes 45000, midnight of the same day.
    return TDateTime(std::floor(aValue.Value()));
}

} // namespace

// FDocument is made here and afterwards only assigned to, never replaced, so pointers to it held
// by its files and by the attachment manager stay good while the frame lives.
TframeDriverDocumentPersonTemplates::TframeDriverDocumentPersonTemplates(QWidget *aParent)
    : TframeBaseEditor(aParent), FDocument(Create<TPersonDocumentReportTemplates>())
{
    setObjectName(QStringLiteral("frameDriverDocumentPersonTemplates"));
    resize(385, 364);

    dtDate = new TDateTimePicker;
    dtDate->setObjectName(QStringLiteral("dtDate"));
    edDocumentNumber = new QLineEdit;
    edDocumentNumber->setObjectName(QStringLiteral("edDocumentNumber"));
    edDocumentNumber->setMaxLength(DocumentNumberMaxLength);
    dtValidTo = new TDateTimePicker;
    dtValidTo->setObjectName(QStringLiteral("dtValidTo"));
    // The tick is how "no end of validity" is entered; see DoPrepareInterface and
    // GetValuesFromInterface for both directions.
    dtValidTo->SetShowCheckbox(true);
    mDescriptionServ = new QPlainTextEdit;
    mDescriptionServ->setObjectName(QStringLiteral("mDescriptionServ"));
    // Tab would otherwise be typed into the text, and the tab order set below would stop at this
    // field.
    mDescriptionServ->setTabChangesFocus(true);
    mDescriptionServ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // QPlainTextEdit has no length limit of its own, unlike the line edit above.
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
    form->addRow(label(QStringLiteral("Numer dokumentu"), edDocumentNumber), edDocumentNumber);
    form->addRow(label(QStringLiteral("Ważne do (data)"), dtValidTo), dtValidTo);
    form->addRow(label(QStringLiteral("Opis"), mDescriptionServ), mDescriptionServ);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addLayout(form, 1);
    layout->addWidget(pFileAttachments);
    // Set once the layouts have put the controls into this frame, as Qt links only widgets of one
    // window. The order differs from the form's rows: the document number, shown second, comes
    // after the description. Each call continues from the one before, so their sequence matters.
    setTabOrder(dtDate, dtValidTo);
    setTabOrder(dtValidTo, mDescriptionServ);
    setTabOrder(mDescriptionServ, edDocumentNumber);
    setTabOrder(edDocumentNumber, pFileAttachments);

    fframeFileAttachmentsEditor = new TframeFileAttachmentsEditor(pFileAttachments);
    fframeFileAttachmentsEditor->SetEditorHeight(FileAttachmentsPanelHeight);
    auto *panel = new QVBoxLayout(pFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(fframeFileAttachmentsEditor);
    pFileAttachments->installEventFilter(this);

    fErrors.Add(edDocumentNumber, QStringLiteral("Numer dokumentu|Wartość musi być wybrana.|0"));
    fErrors.Add(pFileAttachments, QStringLiteral("Zalącznik|Nie może być więcej jednego załącznika"));
}

TframeDriverDocumentPersonTemplates::~TframeDriverDocumentPersonTemplates()
{
    // The panel is a child widget and is destroyed only later, in the QWidget destructor; from
    // here on its events must not reach a frame whose members are going.
    pFileAttachments->removeEventFilter(this);
    // The attachment editor forgets the manager before the manager goes.
    fframeFileAttachmentsEditor->SetFileAttachmentManager(nullptr);
}

void TframeDriverDocumentPersonTemplates::Clear()
{
    // Only the controls are emptied here; FDocument keeps its values until the next Assign.
    ClearEditorControls();
}

void TframeDriverDocumentPersonTemplates::ReadParams(const TVariantArray &AParams)
{
    // The limit of 1 fits what the window routines pass: nothing for editing, one entry at most
    // for adding and viewing.
    RefuseUnknownParams(AParams, 1);
}

void TframeDriverDocumentPersonTemplates::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    SetReadOnly(AReadOnly);
    if (DatabaseItem) {
        FDocument->Assign(DatabaseItem);
        // After each copy between documents the files are given the document that now holds them
        // as owner; GetValuesFromInterface does the same on the way out.
        for (TDatabaseItem *attachment : *FDocument->FileAttachments())
            attachment->SetOwner(FDocument.get());
        // A template without a date (value 0) shows today. The date is read back whatever its
        // tick, so saving such a template untouched stores today's day.
        dtDate->SetDateTime(FDocument->Date().Value() > 0 ? FDocument->Date() : Now());
        dtDate->SetChecked(true);
        // A value of 0 means no end. The picker still gets the current time, so that ticking it
        // starts from today.
        const bool ends = FDocument->ValidTo().Value() > 0;
        dtValidTo->SetDateTime(ends ? FDocument->ValidTo() : Now());
        dtValidTo->SetChecked(ends);
        mDescriptionServ->setPlainText(FDocument->Description());
        edDocumentNumber->setText(FDocument->DocumentNumber());
    }

    // Read-only text fields still let their text be selected and copied; the date pickers are
    // disabled outright.
    edDocumentNumber->setReadOnly(AReadOnly);
    mDescriptionServ->setReadOnly(AReadOnly);
    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtValidTo)})
        control->setEnabled(!AReadOnly);
    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(edDocumentNumber),
                             static_cast<QWidget *>(dtValidTo), static_cast<QWidget *>(mDescriptionServ)})
        SetControlColours(control, EditorColourScheme().Pair(AReadOnly));

    fFileAttachmentManager = std::make_unique<TPersonDocumentReportTemplatesFileAttachmentManager>(FDocument.get());
    fframeFileAttachmentsEditor->SetFileAttachmentManager(fFileAttachmentManager.get());
    fframeFileAttachmentsEditor->SetReadOnly(AReadOnly);
    fframeFileAttachmentsEditor->Initialize();

    // Has to follow the loop above, which would overwrite the colour; the date is marked as
    // required only while it can be edited.
    if (!AReadOnly)
        SetControlColours(dtDate, EditorColourScheme().Required);
}

void TframeDriverDocumentPersonTemplates::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    // With no target the working copy is not updated either.
    if (!DatabaseItem)
        return;
    FDocument->SetDate(TemplateDay(dtDate->DateTime()));
    // Ticked, 45010.4 is stored as 45010; unticked, an empty TDateTime is stored, which the next
    // DoPrepareInterface shows as unticked again.
    FDocument->SetValidTo(dtValidTo->Checked() ? TemplateDay(dtValidTo->DateTime()) : TDateTime());
    FDocument->SetDescription(mDescriptionServ->toPlainText());
    FDocument->SetDocumentNumber(edDocumentNumber->text());
    // Assign copies from FDocument, so the target's own owner is kept aside and put back.
    TDatabaseItem *owner = DatabaseItem->Owner();
    DatabaseItem->Assign(FDocument.get());
    DatabaseItem->SetOwner(owner);
    // The parameter is of the base type; only a document template has files to hand over here.
    if (auto *formTemplate = dynamic_cast<TPersonDocumentReportTemplates *>(DatabaseItem))
        for (TDatabaseItem *attachment : *formTemplate->FileAttachments())
            attachment->SetOwner(formTemplate);
}

bool TframeDriverDocumentPersonTemplates::Validate()
{
    // Both marks are set before the check, so both errors show at once. None or one visible file
    // passes, two do not; before the first DoPrepareInterface there is no manager, which counts as
    // no files.
    fErrors.SetFrameVisible(pFileAttachments, fFileAttachmentManager && fFileAttachmentManager->VisibleCount() >= 2);
    fErrors.SetFrameVisible(edDocumentNumber, edDocumentNumber->text().isEmpty());
    if (fErrors.ErrorsExists()) {
        fErrors.SetFocusOnFirstError();
        return false;
    }
    // Asked last, so the user deals with unfinished uploads only when the fields themselves are
    // right.
    return !fFileAttachmentManager || FileAttachmentsAllowSave(*fFileAttachmentManager);
}

bool TframeDriverDocumentPersonTemplates::AnyTransferInProgress() const
{
    // Looks at the working copy's files, not at those of the item being edited, as the attachment
    // editor works on the copy.
    return AnyAttachmentTransferRunning(*FDocument->FileAttachments());
}

bool TframeDriverDocumentPersonTemplates::AnyUploadInProgress() const
{
    // The second argument narrows the check to uploads, so a running download does not count.
    return AnyAttachmentTransferRunning(*FDocument->FileAttachments(), true);
}

void TframeDriverDocumentPersonTemplates::OnCanClose(QObject *, bool &CanClose)
{
    // Overwrites whatever the caller had in CanClose; a refusal comes with the warning.
    CanClose = !AnyTransferInProgress();
    if (!CanClose)
        UserMessages().ShowWarning(TransferRunningMessage);
}

void TframeDriverDocumentPersonTemplates::pFileAttachmentsResize()
{
    // Growing the frame can resize the panel again, which leads back here through eventFilter. The
    // flag is a member because it must last across such nested calls.
    GrowFrameToAttachmentPanel(*this, *pFileAttachments, fFileAttachmentPanelResizing, 20);
}

bool TframeDriverDocumentPersonTemplates::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == pFileAttachments && aEvent->type() == QEvent::Resize)
        pFileAttachmentsResize();
    // The resize is only observed: it still goes on to the base class and is not swallowed here.
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}
