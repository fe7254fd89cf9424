/*
 * Fills a form from one company document or category entry, checks it and writes the result back.
 * DoPrepareInterface copies the given document into FDocument and loads the controls from that
 * copy, so edits stay in the form until GetValuesFromInterface writes them to the copy and assigns
 * it to the caller's document. The options, set by SetOptions or ReadParams, must be in place
 * before that, because FillTypes reads them to pick and narrow the type list. The attachments
 * editor works through fManager, which is built on FDocument, and both are replaced with each
 * prepared document.
 */
#include "companies/widgets/CompanyDocumentEditorFrame.h"

#include "companies/model/CompanyEntries.h"
#include "core/dictionaries/BasicParamList.h"
#include "ui/attachments/FileAttachmentsFrameEditor.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Caption of row 0 of the type combo. The row is added without an object, so Validate treats it as
// no choice.
const QString ChooseDocumentEntry = QStringLiteral("_wybierz");

// The checkbox is for a date that may be left out: its tick, not the shown day, then says whether
// the date counts.
TDateTimePicker *NewDocumentDatePicker(const char *aName, bool aCheckbox)
{
    auto *picker = new TDateTimePicker;
    picker->setObjectName(QLatin1String(aName));
    picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
    picker->SetShowCheckbox(aCheckbox);
    return picker;
}

} // namespace

TframeCompanyDocument::TframeCompanyDocument(QWidget *aParent)
    : TframeBaseEditorEx(aParent), cbCompanyDocumentActionType(new QComboBox),
      dtDate(NewDocumentDatePicker("dtDate", false)), dtValidTo(NewDocumentDatePicker("dtValidTo", true)),
      mDescriptionServ(new QPlainTextEdit), pFileAttachments(new QWidget), fAttachments(nullptr)
{
    setObjectName(QStringLiteral("frameCompanyDocument"));
    cbCompanyDocumentActionType->setObjectName(QStringLiteral("cbCompanyDocumentActionType"));
    mDescriptionServ->setObjectName(QStringLiteral("mDescriptionServ"));
    mDescriptionServ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being typed into the text.
    mDescriptionServ->setTabChangesFocus(true);
    LimitPlainTextLength(mDescriptionServ, DescriptionMaxLength);
    pFileAttachments->setObjectName(QStringLiteral("pFileAttachments"));
    // The same tag is passed to SetReadOnlyAndMarkRequired when a document is prepared, so a
    // control becomes required by being tagged here.
    SetControlTag(cbCompanyDocumentActionType, RequiredControlTag);
    SetControlTag(dtDate, RequiredControlTag);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Typ")), 0, 0);
    grid->addWidget(cbCompanyDocumentActionType, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data")), 1, 0);
    grid->addWidget(dtDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ważne do (data)")), 2, 0);
    grid->addWidget(dtValidTo, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Opis")), 3, 0, Qt::AlignTop);
    grid->addWidget(mDescriptionServ, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    // The stretch of 1 gives the attachments panel the spare height, while the grid above keeps
    // what it needs.
    layout->addWidget(pFileAttachments, 1);
    auto *panel = new QVBoxLayout(pFileAttachments);
    panel->setContentsMargins(0, 0, 0, 0);
    // This first editor has no manager yet. DoPrepareInterface deletes it and puts one bound to
    // the document into the same panel layout.
    fAttachments = new TframeFileAttachmentsEditor(pFileAttachments);
    fAttachments->setObjectName(QStringLiteral("frameFileAttachmentsEditor"));
    panel->addWidget(fAttachments);

    // Messages are registered per control, so Validate needs only the control to show or hide its
    // error.
    Errors().Add(dtDate, DateErrorMessage);
    Errors().Add(dtValidTo, ValidToErrorMessage);
    Errors().Add(cbCompanyDocumentActionType, TypeErrorMessage);
}

// The deletion has to happen in this body: child widgets are otherwise freed by the QWidget
// destructor, which runs after members such as fManager are gone.
TframeCompanyDocument::~TframeCompanyDocument()
{
    // The editor still points at the manager: it goes first.
    delete fAttachments;
    // Emptying the combo changes its current index, and no slot should hear of that while the
    // frame is being taken down.
    const QSignalBlocker quiet(cbCompanyDocumentActionType);
    ComboBoxFreeObjects(cbCompanyDocumentActionType);
}

// Positional form of SetOptions. Missing trailing values fall back to the defaults, so an array
// with one element gives Kind 0 and CompanyTypeId 0, and an object of another class gives a null
// Manager.
void TframeCompanyDocument::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 3);
    TCompanyDocumentFrameOptions options;
    options.Manager = AParams.empty() ? nullptr : dynamic_cast<TCompanyTypeXCompanyDocTypeMgr *>(AParams[0].AsObject());
    options.Kind = AParams.size() > 1 ? AParams[1].AsInteger() : 0;
    options.CompanyTypeId = AParams.size() > 2 ? AParams[2].AsInteger() : 0;
    SetOptions(options);
}

void TframeCompanyDocument::Clear()
{
    const TFillingControls filling(*this);
    ComboBoxFreeObjects(cbCompanyDocumentActionType);
    mDescriptionServ->clear();
    SetDateTimePicker(dtDate, TDateTime(), false);
    SetDateTimePicker(dtValidTo, TDateTime(), false);
}

// Needs FDocument, whose type or category ID is selected at the end. A list that can't be read is
// treated as empty, which leaves just the prompt row.
void TframeCompanyDocument::FillTypes()
{
    const bool category = fOptions.Kind == 1;
    std::unique_ptr<TBasicParamList> list =
        TBasicParamList::New(category ? bpkCompanyDocCategoryType : bpkCompanyDocumentType);
    if (!list->ReadFromDatabase(0))
        list->Clear();
    if (category) {
        // Driving schools and other units keep the office's categories (below 100), inspection
        // stations the kinds of inspection (100 and above).
        const int type = fOptions.CompanyTypeId;
        // Runs backwards so that a deletion doesn't shift entries still to be visited. For type
        // 11, IDs 99 and 100 leave 100; for type 10 they leave 99; a type other than 10, 11 and 14
        // keeps both.
        for (int ix = list->Count() - 1; ix >= 0; --ix) {
            TBasicParam *entry = list->GetItem(ix);
            const bool drop = ((type == 10 || type == 14) && entry->Id() >= 100) || (type == 11 && entry->Id() <= 99);
            if (drop) {
                entry->SetReadOnly(false);
                list->Delete(ix);
            }
        }
    }
    cbCompanyDocumentActionType->addItem(ChooseDocumentEntry);
    for (int ix = 0; ix < list->Count(); ++ix) {
        const TBasicParam *entry = list->GetItem(ix);
        // The list dies with this method, so the combo gets its own copies, which
        // ComboBoxFreeObjects releases in Clear and in the destructor.
        std::unique_ptr<TDatabaseItem> copy = entry->Clone();
        AddItemWithObject(cbCompanyDocumentActionType, entry->Name(), std::move(copy));
    }
    const int id = category ? FDocument->CompanyDocCategoryType_ID() : FDocument->CompanyDocumentType_ID();
    const int found = IndexOfDatabaseItemId(cbCompanyDocumentActionType, id);
    // An ID that isn't in the list gives no positive index and falls back to the prompt row, so
    // the user has to choose again before Validate passes.
    cbCompanyDocumentActionType->setCurrentIndex(found > 0 ? found : 0);
}

void TframeCompanyDocument::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    auto *document = dynamic_cast<TCompanyDocument *>(DatabaseItem);
    if (!document)
        return;
    SetDatabaseItem(DatabaseItem);
    SetReadOnly(AReadOnly);
    Errors().HideAllErrorFrames();
    // The copy must exist before the controls are filled, since FillTypes and the lines after it
    // read from FDocument.
    FDocument = Create<TCompanyDocument>(document->Owner());
    FDocument->Assign(document);
    {
        const TFillingControls filling(*this);
        FillTypes();
        SetDateTimePicker(dtDate, FDocument->Date().DatePart() == 0 ? Now() : FDocument->Date(), false);
        dtDate->SetChecked(true);
        if (FDocument->ValidTo().DatePart() == 0) {
            // An empty valid-to date shows today without the tick, so ticking the box starts from
            // today. While it stays unticked, an empty date is written back.
            dtValidTo->SetDateTime(Date());
            dtValidTo->SetChecked(false);
        } else {
            dtValidTo->SetDateTime(FDocument->ValidTo());
            dtValidTo->SetChecked(true);
        }
        mDescriptionServ->setPlainText(FDocument->Description().left(DescriptionMaxLength));
    }
    SetReadOnlyAndMarkRequired(AReadOnly, RequiredControlTag);
    // The old editor goes before the next line replaces, and so frees, the manager it points at.
    delete fAttachments;
    fManager = std::make_unique<TCompanyDocumentFileAttachmentManager>(FDocument.get());
    fAttachments = new TframeFileAttachmentsEditor(pFileAttachments);
    fAttachments->setObjectName(QStringLiteral("frameFileAttachmentsEditor"));
    pFileAttachments->layout()->addWidget(fAttachments);
    fAttachments->SetFileAttachmentManager(fManager.get());
    fAttachments->SetReadOnly(AReadOnly);
    fAttachments->SetEditorHeight(pFileAttachments->height());
    fAttachments->Initialize();
}

void TframeCompanyDocument::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *document = dynamic_cast<TCompanyDocument *>(DatabaseItem);
    if (!document || !FDocument)
        return;
    // Only the day is kept: a new document preset with Now() at 14:30 is stored with midnight of
    // that day.
    FDocument->SetDate(TDateTime(dtDate->DateTime().DatePart()));
    // Without a chosen entry the copy keeps its previous type. Otherwise both the nested object
    // and the ID are set, so the two agree.
    if (const TDatabaseItem *entry =
            ItemObject(cbCompanyDocumentActionType, cbCompanyDocumentActionType->currentIndex())) {
        if (fOptions.Kind == 1) {
            FDocument->CompanyDocCategoryType()->Assign(entry);
            FDocument->SetCompanyDocCategoryType_ID(entry->Id());
        } else {
            FDocument->CompanyDocumentType()->Assign(entry);
            FDocument->SetCompanyDocumentType_ID(entry->Id());
        }
    }
    FDocument->SetValidTo(dtValidTo->Checked() ? TDateTime(dtValidTo->DateTime().DatePart()) : TDateTime());
    FDocument->SetDescription(mDescriptionServ->toPlainText());
    document->Assign(FDocument.get());
}

bool TframeCompanyDocument::Validate()
{
    TErrorFrameList &errors = Errors();
    errors.SetFrameVisible(cbCompanyDocumentActionType,
                           !ItemObject(cbCompanyDocumentActionType, cbCompanyDocumentActionType->currentIndex()));
    // The valid-to day counts whole: the document's own day is still valid.
    const bool validToBad =
        dtValidTo->Checked() && dtValidTo->DateTime().DatePart() + 1 <= dtDate->DateTime().DatePart();
    // With the document dated the 10th, valid to the 9th fails (9 + 1 <= 10), while the 10th
    // passes (11 <= 10 is false).
    errors.SetFrameVisible(dtValidTo, validToBad);
    if (errors.ErrorsExists()) {
        errors.SetFocusOnFirstError();
        return false;
    }
    if (FDocument)
        FDocument->SetChanged(true);
    return true;
}
