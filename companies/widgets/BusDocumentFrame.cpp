/*
 * Builds the form for one vehicle document and moves its values between the controls and a working
 * copy, FDocument. Preparation fills the type list, copies the caller's item into FDocument, loads
 * the controls and binds a new attachment manager to that copy. The vehicle-type rules must be set
 * before preparation, because the type list is filtered there. Validate checks the controls, and
 * GetValuesFromInterface writes them to the copy and then assigns the copy to the caller's item.
 * Signals keep the mileage panel, its tick box and the lower limit of the second mileage in step
 * while the user edits.
 */
#include "companies/widgets/BusDocumentFrame.h"

#include "companies/model/BasicBusses.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/rest/ServerLog.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StringList.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

// Null means no type: either no row is current (index -1) or the row is the prompt, which carries
// no data.
const TBasicParam *BusDocumentTypeOf(const QComboBox *aList, int aIndex)
{
    return aIndex < 0 ? nullptr : static_cast<const TBasicParam *>(aList->itemData(aIndex).value<void *>());
}

// The whole part of the value is the day and the fraction is the time, so 45000.75 becomes 45000.
// Stored dates and the comparison in Validate thus ignore the hour a picker holds.
TDateTime BusDocumentDay(TDateTime aValue)
{
    return TDateTime(std::floor(aValue.Value()));
}

QLabel *BusDocumentLabel(const QString &aCaption, QWidget *aBuddy)
{
    auto *label = new QLabel(aCaption);
    label->setBuddy(aBuddy);
    return label;
}

} // namespace

// The spin box is created without a parent; the caller has to put it in a layout or give it an
// owner. The upper limit is 2147483.647, which BusMilageFromShown turns into exactly INT_MAX.
QDoubleSpinBox *NewBusMilageEdit(const QString &aName)
{
    auto *edit = new QDoubleSpinBox;
    edit->setObjectName(aName);
    edit->setDecimals(3);
    // The stored value (× 1000) must stay an integer.
    edit->setRange(0.0, static_cast<double>(INT_MAX) / 1000.0);
    edit->setSingleStep(1.0);
    return edit;
}

// Rounding matters because the product may fall just short of the integer: 1.005 * 1000 can come
// out slightly below 1005, and plain truncation would store 1004.
int BusMilageFromShown(double aShown)
{
    return static_cast<int>(std::llround(aShown * 1000.0));
}

// The inverse of BusMilageFromShown: a stored 123456 is shown as 123.456.
double BusMilageShown(int aStored)
{
    return static_cast<double>(aStored) / 1000.0;
}

TframeBusDocument::TframeBusDocument(QWidget *aParent)
    : TframeBaseEditor(aParent), FDocument(Create<TBusDocument>()),
      fDocumentActionTypeList(TBasicParamList::New(bpkBusDocumentActionType))
{
    setObjectName(QStringLiteral("frameBusDocument"));
    resize(404, 460);
    // A failed read, whether reported by false or by an exception, is only logged, so the frame is
    // still built.
    try {
        if (!fDocumentActionTypeList->ReadFromDatabase(0))
            qCWarning(lcServerAccess) << "vehicle document types unreadable";
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "vehicle document types unreadable:" << e.what();
    }

    pBaseTop = new QFrame;
    pBaseTop->setObjectName(QStringLiteral("pBaseTop"));
    cbBusDocumentActionType = new QComboBox;
    cbBusDocumentActionType->setObjectName(QStringLiteral("cbBusDocumentActionType"));
    dtDate = new TDateTimePicker;
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->SetShowCheckbox(true);
    dtDate->SetFormat(QStringLiteral("yyyy-MM-dd"));
    dtValidTo = new TDateTimePicker;
    dtValidTo->setObjectName(QStringLiteral("dtValidTo"));
    dtValidTo->SetShowCheckbox(true);
    dtValidTo->SetFormat(QStringLiteral("yyyy-MM-dd"));
    auto *top = new QFormLayout(pBaseTop);
    top->addRow(BusDocumentLabel(QStringLiteral("Typ"), cbBusDocumentActionType), cbBusDocumentActionType);
    top->addRow(BusDocumentLabel(QStringLiteral("Data"), dtDate), dtDate);
    top->addRow(BusDocumentLabel(QStringLiteral("Ważne do (data)"), dtValidTo), dtValidTo);

    pMilages = new QFrame;
    pMilages->setObjectName(QStringLiteral("pMilages"));
    edCurrentMilageServ = NewBusMilageEdit(QStringLiteral("edCurrentMilageServ"));
    chbMilageTo = new QCheckBox;
    chbMilageTo->setObjectName(QStringLiteral("chbMilageTo"));
    jseValidToMilage = NewBusMilageEdit(QStringLiteral("jseValidToMilage"));
    auto *milages = new QFormLayout(pMilages);
    milages->addRow(BusDocumentLabel(QStringLiteral("Przebieg"), edCurrentMilageServ), edCurrentMilageServ);
    auto *validTo = new QHBoxLayout;
    validTo->addWidget(chbMilageTo);
    validTo->addWidget(jseValidToMilage, 1);
    milages->addRow(BusDocumentLabel(QStringLiteral("Ważne do (przebieg)"), jseValidToMilage), validTo);
    pMilages->setVisible(false);

    pDesc = new QFrame;
    pDesc->setObjectName(QStringLiteral("pDesc"));
    mDescriptionServ = new QPlainTextEdit;
    mDescriptionServ->setObjectName(QStringLiteral("mDescriptionServ"));
    // Tab moves on to the next control instead of putting a tab character into the description.
    mDescriptionServ->setTabChangesFocus(true);
    LimitPlainTextLength(mDescriptionServ, DescriptionMaxLength);
    auto *description = new QFormLayout(pDesc);
    description->addRow(BusDocumentLabel(QStringLiteral("Opis"), mDescriptionServ), mDescriptionServ);

    pFileAttachments = new QFrame;
    pFileAttachments->setObjectName(QStringLiteral("pFileAttachments"));
    pFileAttachments->setMinimumHeight(FileAttachmentsPanelHeight);
    // The attachments editor grows its panel from the panel's own height.
    pFileAttachments->resize(404, FileAttachmentsPanelHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->addWidget(pBaseTop);
    layout->addWidget(pMilages);
    layout->addWidget(pDesc, 1);
    layout->addWidget(pFileAttachments);

    fframeFileAttachmentsEditor = new TframeFileAttachmentsEditor(pFileAttachments);
    fframeFileAttachmentsEditor->SetEditorHeight(FileAttachmentsPanelHeight);
    auto *panel = new QVBoxLayout(pFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(fframeFileAttachmentsEditor);
    // Resizes of the panel reach pFileAttachmentsResize only through this filter; the resize made
    // above comes before it and is not seen.
    pFileAttachments->installEventFilter(this);

    fErrors.Add(dtDate, QStringLiteral("Data|Wartość musi być wybrana.|0"));
    fErrors.Add(dtValidTo,
                QStringLiteral("Ważne do|Wartość musi być wybrana i większa od wartości w polu \"Data\".|0"));
    fErrors.Add(cbBusDocumentActionType, QStringLiteral("Typ|Wartość musi być wybrana.|0"));

    // currentIndexChanged also fires when code fills the list or selects a type, so TypeChanged
    // runs during preparation too. The tick box uses clicked, which setChecked does not emit; code
    // that ticks it must therefore set the enabled state and the minimum itself.
    connect(cbBusDocumentActionType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
    connect(chbMilageTo, &QCheckBox::clicked, this, [this] { MilageToClicked(); });
    // Raising the minimum also lifts a smaller second mileage: with the box ticked and 130 as the
    // second value, entering 150 as the first turns the second into 150. Lowering the first again
    // leaves the second as it is.
    connect(edCurrentMilageServ, &QDoubleSpinBox::valueChanged, this, [this](double aValue) {
        if (chbMilageTo->isChecked())
            jseValidToMilage->setMinimum(aValue);
    });
}

// The child widgets are destroyed by the base class, after this class's members. The editor must
// let go of the manager before the unique_ptr frees it, and the filter must not call back into a
// half-destroyed frame.
TframeBusDocument::~TframeBusDocument()
{
    pFileAttachments->removeEventFilter(this);
    fframeFileAttachmentsEditor->SetFileAttachmentManager(nullptr);
}

void TframeBusDocument::Clear()
{
    ClearEditorControls();
}

// An object of another class is cast to null, which FillTypeList treats as no rules: every type is
// offered.
void TframeBusDocument::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 1);
    SetBusTypeXBusDoc(dynamic_cast<const TBusTypeXBusDocTypeMgr *>(AParams.at(0).AsObject()));
}

// Entries are deleted from the end so that a removal does not shift the indexes still to be
// visited. The combo box keeps bare pointers to the entries, so the objects behind them must
// outlive its rows.
void TframeBusDocument::FillTypeList()
{
    TStringList entries;
    fDocumentActionTypeList->ToStrings(entries, true, 0, 0, true);
    for (int i = entries.Count() - 1; i >= 0; --i) {
        const auto *entry = static_cast<const TBasicParam *>(entries.Objects(i));
        if (fBusTypeXBusDoc && !fBusTypeXBusDoc->IsDocTypeVisible(entry->Id()))
            entries.Delete(i);
    }
    // Clearing drops the current index to -1 and adding the prompt makes it 0; both run
    // TypeChanged with no type, which hides the mileages and unticks the box. Real types start at
    // row 1, so loops that dereference the row data must skip row 0.
    cbBusDocumentActionType->clear();
    cbBusDocumentActionType->addItem(ChooseEntry);
    for (int i = 0; i < entries.Count(); ++i)
        cbBusDocumentActionType->addItem(entries.Strings(i),
                                         QVariant::fromValue(static_cast<void *>(entries.Objects(i))));
    cbBusDocumentActionType->setCurrentIndex(0);
}

int TframeBusDocument::SelectedTypeId() const
{
    const TBasicParam *entry = BusDocumentTypeOf(cbBusDocumentActionType, cbBusDocumentActionType->currentIndex());
    return entry ? entry->Id() : 0;
}

// Leaving the inspection type unticks the box but keeps the number in the second mileage. Choosing
// type 7 again ticks the box if that number is above 0, so a value of 150 survives a brief change
// of type.
void TframeBusDocument::TypeChanged()
{
    const bool inspection = SelectedTypeId() == InspectionType;
    pMilages->setVisible(inspection);
    if (inspection) {
        if (jseValidToMilage->value() > 0)
            chbMilageTo->setChecked(true);
    } else {
        chbMilageTo->setChecked(false);
    }
    jseValidToMilage->setEnabled(chbMilageTo->isChecked() && NotReadOnly());
}

// Ticking the box lifts the second mileage to at least the first: with 120.5 and 0 it becomes
// 120.5. Unticking drops the limit to 0 and leaves the value alone.
void TframeBusDocument::MilageToClicked()
{
    jseValidToMilage->setEnabled(chbMilageTo->isChecked());
    // A second mileage below the first cannot be entered.
    if (chbMilageTo->isChecked())
        jseValidToMilage->setMinimum(edCurrentMilageServ->value());
    else
        jseValidToMilage->setMinimum(0.0);
}

void TframeBusDocument::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    SetReadOnly(AReadOnly);
    FillTypeList();
    // A new copy keeps values of the previously edited document out; it stays blank when the item
    // is null or not a vehicle document.
    FDocument = Create<TBusDocument>();
    if (auto *document = dynamic_cast<TBusDocument *>(DatabaseItem)) {
        FDocument->Assign(document);
        // A type the rules hide is not in the list: the prompt stays selected.
        for (int i = 1; i < cbBusDocumentActionType->count(); ++i)
            if (BusDocumentTypeOf(cbBusDocumentActionType, i)->Id() == FDocument->BusDocumentActionType_ID())
                cbBusDocumentActionType->setCurrentIndex(i);
        edCurrentMilageServ->setValue(BusMilageShown(FDocument->CurrentMilage()));
        for (const auto &[picker, value] :
             {std::pair{dtDate, FDocument->Date()}, std::pair{dtValidTo, FDocument->ValidTo()}}) {
            picker->SetDateTime(value.Value() > 0 ? value : Now());
            picker->SetChecked(value.Value() > 0);
        }
        // The minimum is set before the value because the spin box clamps to it: a limit left from
        // an earlier document would otherwise turn the 0 into that limit. Stored mileages 120000
        // and 150000 give a minimum of 120 and a value of 150.
        const bool milageTo = FDocument->ValidToMilage() != 0;
        chbMilageTo->setChecked(milageTo);
        jseValidToMilage->setMinimum(milageTo ? edCurrentMilageServ->value() : 0.0);
        jseValidToMilage->setValue(milageTo ? BusMilageShown(FDocument->ValidToMilage()) : 0.0);
        mDescriptionServ->setPlainText(FDocument->Description());
        // Set directly, since TypeChanged runs only when the selected row really changes.
        pMilages->setVisible(SelectedTypeId() == InspectionType);
    }
    jseValidToMilage->setEnabled(chbMilageTo->isChecked() && !AReadOnly);
    chbMilageTo->setEnabled(!AReadOnly);

    for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtValidTo),
                             static_cast<QWidget *>(cbBusDocumentActionType)})
        control->setEnabled(!AReadOnly);
    // The number and text fields become read-only rather than disabled, so their content can still
    // be selected and copied.
    edCurrentMilageServ->setReadOnly(AReadOnly);
    jseValidToMilage->setReadOnly(AReadOnly);
    mDescriptionServ->setReadOnly(AReadOnly);
    for (QWidget *control :
         {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(dtValidTo),
          static_cast<QWidget *>(cbBusDocumentActionType), static_cast<QWidget *>(edCurrentMilageServ),
          static_cast<QWidget *>(jseValidToMilage), static_cast<QWidget *>(mDescriptionServ)})
        SetControlColours(control, EditorColourScheme().Pair(AReadOnly));
    // Has to follow the general colouring, which would otherwise overwrite the required colours.
    if (!AReadOnly)
        for (QWidget *control : {static_cast<QWidget *>(dtDate), static_cast<QWidget *>(cbBusDocumentActionType)})
            SetControlColours(control, EditorColourScheme().Required);

    // The manager holds a pointer to the working copy, so it is made anew whenever FDocument is
    // replaced.
    fFileAttachmentManager = std::make_unique<TBusDocumentFileAttachmentManager>(FDocument.get());
    fframeFileAttachmentsEditor->SetFileAttachmentManager(fFileAttachmentManager.get());
    fframeFileAttachmentsEditor->SetReadOnly(AReadOnly);
    fframeFileAttachmentsEditor->Initialize();
}

// Without a chosen type the copy keeps the one it was loaded with. An unticked date is stored as
// an empty TDateTime and an unticked second mileage as 0, whatever the controls show. The caller's
// item changes only in the final Assign.
void TframeBusDocument::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *document = dynamic_cast<TBusDocument *>(DatabaseItem);
    if (!document)
        return;
    if (const TBasicParam *entry =
            BusDocumentTypeOf(cbBusDocumentActionType, cbBusDocumentActionType->currentIndex())) {
        FDocument->BusDocumentActionType()->Assign(entry);
        FDocument->SetBusDocumentActionType_ID(entry->Id());
    }
    FDocument->SetCurrentMilage(BusMilageFromShown(edCurrentMilageServ->value()));
    FDocument->SetDate(dtDate->Checked() ? BusDocumentDay(dtDate->DateTime()) : TDateTime());
    FDocument->SetValidTo(dtValidTo->Checked() ? BusDocumentDay(dtValidTo->DateTime()) : TDateTime());
    FDocument->SetValidToMilage(chbMilageTo->isChecked() ? BusMilageFromShown(jseValidToMilage->value()) : 0);
    FDocument->SetDescription(mDescriptionServ->toPlainText());
    document->Assign(FDocument.get());
}

// Both checks run before returning, so all failing fields are marked at once. The dates are
// compared only when both are ticked. Success marks the working copy changed without comparing it
// with the item it came from.
bool TframeBusDocument::Validate()
{
    fErrors.HideAllErrorFrames();
    bool result = true;
    if (SelectedTypeId() == 0) {
        fErrors.SetFrameVisible(cbBusDocumentActionType, true);
        result = false;
    }
    // The same day passes: the end of the last day is after the start of the first.
    if (dtDate->Checked() && dtValidTo->Checked() &&
        BusDocumentDay(dtValidTo->DateTime()).Value() < BusDocumentDay(dtDate->DateTime()).Value()) {
        fErrors.SetFrameVisible(dtValidTo, true);
        result = false;
    }
    if (!result) {
        fErrors.SetFocusOnFirstError();
        return false;
    }
    FDocument->SetChanged(true);
    return true;
}

// Growing the frame can resize the panel again and lead back here through eventFilter; the flag is
// a member so that its state lasts across such nested calls.
void TframeBusDocument::pFileAttachmentsResize()
{
    GrowFrameToAttachmentPanel(*this, *pFileAttachments, fFileAttachmentPanelResizing);
}

// The resize is only observed: the event still goes to the base class, whose answer is returned.
bool TframeBusDocument::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == pFileAttachments && aEvent->type() == QEvent::Resize)
        pFileAttachmentsResize();
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}
