// The person editor's documents and categories tabs, the documents of the applicant who registered a
// resident, and the photograph button.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/datetime/DateTime.h"
#include "platform/strings/StrUtils.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/editor/PersonEditorLists.h"
#include "residents/widgets/photo/DBClassesPersonDocumentHelper.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/IconTable.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sorts a person's documents by action type into a documents list and a categories list and runs
// the same insert, edit, delete and properties dialogs for both. Each row carries its
// TPersonDocument, so the handlers go from the current row to the object; the kind passed along
// selects list, buttons and dialog parameters. BuildDocumentSheets has to run before the methods
// that use the lists. The applicant's documents are fetched when the documents tab is shown and
// still needs them, and can only be viewed. The photograph is a document too, but is handled by
// its own button and gets no row.
constexpr int DocumentsKind = 0;
constexpr int CategoriesKind = 1;
// The number of the data set used for the applicant query. Opening, reading and closing have to
// name the same one.
constexpr int OwnerDataSet = 1;

enum class TDocumentRowList
{
    None,
    Documents,
    Categories,
};

// The photograph, the archived card print-outs and the online registrations have screens of their
// own; documents without a type have no list at all.
TDocumentRowList DocumentRowListOf(const TPersonDocument &aDocument)
{
    const int type = aDocument.PersonDocumentActionType_ID();
    if (aDocument.Deleted() || type <= 0 || type == TPersonDocument::PhotographActionType ||
        type == TPersonDocument::ArchivedPrintOutActionType || (type >= 201 && type <= 300))
        return TDocumentRowList::None;
    // Apart from the two types named above, type 150 goes to the categories, 250 has no row, and
    // 301 or 12 goes to the documents.
    return type >= 101 && type <= 200 ? TDocumentRowList::Categories : TDocumentRowList::Documents;
}

bool HasLiveAttachment(const TPersonDocument &aDocument)
{
    // Attachments marked deleted still count in FileAttachmentCount(), so a count above 0 does not
    // prove that a file is attached.
    for (int i = 0; i < aDocument.FileAttachmentCount(); ++i)
        if (!aDocument.FileAttachment(i)->Deleted())
            return true;
    return false;
}

// The row's texts: date, end of validity ("-" for none), number, type and, in the documents lists,
// the description; a paper clip when files are attached.
void FillDocumentRow(QTreeWidgetItem *aRow, TPersonDocument *aDocument, bool aDescription)
{
    // Ties the row to its document; ReportRowItem reads it back in the click handlers. The row
    // does not own the document, which lives in its person's list.
    SetReportRowItem(aRow, aDocument);
    aRow->setText(0, DateToStr(aDocument->Date()));
    // The day part alone decides: a value of 0.5 is a time without a day and shows "-", while
    // 45000.75 shows its date.
    aRow->setText(1, std::floor(aDocument->ValidTo().Value()) <= 0 ? QStringLiteral("-")
                                                                   : DateToStr(aDocument->ValidTo()));
    aRow->setText(2, aDocument->DocumentNumber());
    const TBasicParam *type = aDocument->PersonDocumentActionType();
    aRow->setText(3, type ? type->Name() : QString());
    // The categories list is made with four columns and has no place for a description.
    if (aDescription)
        aRow->setText(4, aDocument->Description());
    // The empty icon matters when a row is filled again after an edit: it takes away the paper
    // clip of a file that has since been removed.
    aRow->setIcon(0, HasLiveAttachment(*aDocument)
                         ? ResourceIcon(QStringLiteral(":/icons/tango/16x16/status/mail-attachment.png"))
                         : QIcon());
}

} // namespace

void TframePersonEditor::BuildDocumentSheets()
{
    const QString insertHint = QStringLiteral("Dodaj pozycję");
    const QString deleteHint = QStringLiteral("Usuń pozycję");
    const QString editHint = QStringLiteral("Edytuj pozycję");
    const QString propertiesHint = QStringLiteral("Właściwości pozycji");
    tbtnDocumentInsert = PersonEditorToolButton("tbtnDocumentInsert", ggInsert, insertHint);
    tbtnDocumentDelete = PersonEditorToolButton("tbtnDocumentDelete", ggDelete, deleteHint);
    tbtnDocumentEdit = PersonEditorToolButton("tbtnDocumentEdit", ggEdit, editHint);
    tbtnDocumentProperties = PersonEditorToolButton("tbtnDocumentProperties", ggProperties, propertiesHint);
    tbtnCategoryInsert = PersonEditorToolButton("tbtnCategoryInsert", ggInsert);
    tbtnCategoryDelete = PersonEditorToolButton("tbtnCategoryDelete", ggDelete);
    tbtnCategoryEdit = PersonEditorToolButton("tbtnCategoryEdit", ggEdit);
    tbtnCategoryProperties = PersonEditorToolButton("tbtnCategoryProperties", ggProperties);
    tbtnDocumentApplicantProperties =
        PersonEditorToolButton("tbtnDocumentApplicantProperties", ggProperties, propertiesHint);

    const QStringList columns{QStringLiteral("Data"), QStringLiteral("Ważne do"), QStringLiteral("Numer"),
                              QStringLiteral("Typ"), QStringLiteral("Opis")};
    SetUpReportList(lviewDocuments, columns);
    SetUpReportList(lviewDocumentsApplicant, columns);
    // Four columns, without the description; FillDocumentRow leaves out the fifth text for this
    // list.
    SetUpReportList(lviewCategory, columns.mid(0, 4));
    panDocuments->layout()->addWidget(SheetToolbar(
        lviewDocuments, {tbtnDocumentInsert, tbtnDocumentDelete, tbtnDocumentEdit, tbtnDocumentProperties}));
    auto *applicantCaption = new QLabel(QStringLiteral("  Dokumenty Wnioskodawcy"));
    applicantCaption->setObjectName(QStringLiteral("panDocumentsApplicantCaption"));
    QWidget *applicantPanel = SheetToolbar(lviewDocumentsApplicant, {tbtnDocumentApplicantProperties});
    panDocumentsApplicant->layout()->addWidget(applicantCaption);
    panDocumentsApplicant->layout()->addWidget(applicantPanel);
    tsKategorie->layout()->addWidget(SheetToolbar(
        lviewCategory, {tbtnCategoryInsert, tbtnCategoryDelete, tbtnCategoryEdit, tbtnCategoryProperties}));

    // Wires both lists the same way. The lambdas capture the kind by value, because the loop
    // variable is gone when a click arrives.
    for (const int kind : {DocumentsKind, CategoriesKind}) {
        const bool documents = kind == DocumentsKind;
        QToolButton *edit = documents ? tbtnDocumentEdit : tbtnCategoryEdit;
        connect(documents ? tbtnDocumentInsert : tbtnCategoryInsert, &QToolButton::clicked, this,
                [this, kind] { DocumentInsertClick(kind); });
        connect(edit, &QToolButton::clicked, this, [this, kind] { DocumentEditClick(kind); });
        connect(documents ? tbtnDocumentDelete : tbtnCategoryDelete, &QToolButton::clicked, this,
                [this, kind] { DocumentDeleteClick(kind); });
        connect(documents ? tbtnDocumentProperties : tbtnCategoryProperties, &QToolButton::clicked, this,
                [this, kind] { DocumentPropertiesClick(DocumentList(kind), kind); });
        connect(DocumentList(kind), &QTreeWidget::itemSelectionChanged, this,
                [this, kind] { DocumentSelectionChanged(kind); });
        // A double click lands on a row (the categories' rule) on both lists.
        connect(DocumentList(kind), &QTreeWidget::itemDoubleClicked, this, [this, edit, kind] {
            // Follows the edit button, so a double click in a read-only editor does not open the
            // edit dialog.
            if (edit->isEnabled())
                DocumentEditClick(kind);
        });
    }
    // The applicant's list has only this button, and a double click opens the properties as well,
    // so nothing here edits the applicant's documents.
    connect(tbtnDocumentApplicantProperties, &QToolButton::clicked, this,
            [this] { DocumentPropertiesClick(lviewDocumentsApplicant, DocumentsKind); });
    connect(lviewDocumentsApplicant, &QTreeWidget::itemSelectionChanged, this,
            [this] { tbtnDocumentApplicantProperties->setEnabled(ReportListRowSelected(lviewDocumentsApplicant)); });
    connect(lviewDocumentsApplicant, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (tbtnDocumentApplicantProperties->isEnabled())
            DocumentPropertiesClick(lviewDocumentsApplicant, DocumentsKind);
    });
}

QTreeWidget *TframePersonEditor::DocumentList(int aKind) const
{
    // Any kind other than the categories' means the documents list.
    return aKind == CategoriesKind ? lviewCategory : lviewDocuments;
}

TVariantArray TframePersonEditor::DocumentDialogParams(int aKind) const
{
    // The second value is a plain pointer; the editor remains the owner of the object and has to
    // outlive the dialog.
    return {Variant(false), Variant(static_cast<TObject *>(fDriverTypeXDriverDoc.get())), Variant(aKind)};
}

// ---- rows ----

void TframePersonEditor::LoadDocumentRows()
{
    lviewDocuments->clear();
    lviewCategory->clear();
    lviewDocumentsApplicant->clear();
    // Each document is offered, and AddDocumentRow drops those that are deleted or have no list.
    // The applicant's list is only emptied here; LoadApplicantDocuments fills it.
    for (TDatabaseItem *item : *FPerson->PersonDocumentList())
        AddDocumentRow(static_cast<TPersonDocument *>(item));
}

void TframePersonEditor::AddDocumentRow(TPersonDocument *aDocument)
{
    // Lists not made yet are filled from the person's documents when they are.
    if (!fSheetContentsBuilt)
        return;
    const TDocumentRowList list = DocumentRowListOf(*aDocument);
    if (list == TDocumentRowList::None)
        return;
    const bool documents = list == TDocumentRowList::Documents;
    // Giving the list as parent appends the row to it and makes the list its owner.
    FillDocumentRow(new QTreeWidgetItem(documents ? lviewDocuments : lviewCategory), aDocument, documents);
}

void TframePersonEditor::ApplyDocumentToolbarState()
{
    const bool editable = NotReadOnly();
    // Rows are changed through the document dialogs only, never typed over in the list.
    for (QTreeWidget *list : {lviewDocuments, lviewDocumentsApplicant, lviewCategory})
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Insert depends on the read-only state alone. Edit and delete are narrowed to a selected row
    // by DocumentSelectionChanged.
    for (QToolButton *button : {tbtnDocumentInsert, tbtnDocumentDelete, tbtnDocumentEdit, tbtnCategoryInsert,
                                tbtnCategoryDelete, tbtnCategoryEdit})
        button->setEnabled(editable);
    // The properties only need a selected row, so they can be opened in a read-only editor too.
    tbtnDocumentProperties->setEnabled(ReportListRowSelected(lviewDocuments));
    tbtnCategoryProperties->setEnabled(ReportListRowSelected(lviewCategory));
    tbtnDocumentApplicantProperties->setEnabled(ReportListRowSelected(lviewDocumentsApplicant));
}

void TframePersonEditor::DocumentSheetShown(QWidget *aSheet)
{
    // The flag is reset only by a completed load, so the applicant is looked up once and again
    // only after a failure.
    if (aSheet == tabDocuments && fNeedLoadApplicantDocList)
        LoadApplicantDocuments();
    DocumentSelectionChanged(aSheet == tsKategorie ? CategoriesKind : DocumentsKind);
}

void TframePersonEditor::DocumentSelectionChanged(int aKind)
{
    // Called for a changed selection, when a tab is shown and after a row is deleted, so the
    // buttons match the row that is current then.
    const bool selected = ReportListRowSelected(DocumentList(aKind));
    const bool documents = aKind == DocumentsKind;
    (documents ? tbtnDocumentDelete : tbtnCategoryDelete)->setEnabled(selected && NotReadOnly());
    (documents ? tbtnDocumentEdit : tbtnCategoryEdit)->setEnabled(selected && NotReadOnly());
    (documents ? tbtnDocumentProperties : tbtnCategoryProperties)->setEnabled(selected);
}

// ---- the dialogs ----

void TframePersonEditor::DocumentInsertClick(int aKind)
{
    // Held here until the dialog is accepted. If it is cancelled, the new document is destroyed
    // and the person's list never sees it.
    std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>(static_cast<TDatabaseItem *>(FPerson.get()));
    document->SetPerson_ID(FPerson->Id());
    if (!document->UserInsert(DocumentDialogParams(aKind), -1, -1))
        return;
    // The reference is taken before the move, which leaves the pointer empty. The object itself
    // stays where it is, so the row can point to it once the list owns it.
    TPersonDocument &added = *document;
    FPerson->PersonDocumentList()->Add(std::move(document));
    AddDocumentRow(&added);
    SetModified(true);
}

void TframePersonEditor::DocumentEditClick(int aKind)
{
    QTreeWidgetItem *row = DocumentList(aKind)->currentItem();
    auto *document = ReportRowItem<TPersonDocument>(row);
    if (!document || !document->UserEdit(DocumentDialogParams(aKind), -1, -1))
        return;
    const TBusyCursor busy;
    // The same row is filled again, so it keeps its position and its selection.
    FillDocumentRow(row, document, aKind == DocumentsKind);
    SetModified(true);
}

void TframePersonEditor::DocumentDeleteClick(int aKind)
{
    QTreeWidgetItem *row = DocumentList(aKind)->currentItem();
    if (!row || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return;
    // The document is only marked and stays in the person's list, so the deletion can still be
    // saved. It is taken from the row first, as the row is destroyed next.
    if (auto *document = ReportRowItem<TPersonDocument>(row))
        document->SetDeleted(true);
    // Destroying the item also removes it from the list, so the buttons have to be set again for
    // whatever row is current afterwards.
    delete row;
    SetModified(true);
    DocumentSelectionChanged(aKind);
}

void TframePersonEditor::DocumentPropertiesClick(QTreeWidget *aList, int aKind)
{
    // The list is passed in because the applicant's documents open through here too, with the
    // documents' kind.
    if (auto *document = ReportRowItem<TPersonDocument>(aList->currentItem()))
        document->UserShowProperty(DocumentDialogParams(aKind), -1, -1);
}

// ---- the applicant's documents ----

void TframePersonEditor::LoadApplicantDocuments()
{
    // Splits the height almost evenly, with 5 pixels moved to the lower part: 601 gives 295 and
    // 306, which add up to 601 again. The second size is a difference, so an odd height loses no
    // pixel.
    splDocuments->setSizes({height() / 2 - 5, height() - height() / 2 + 5});
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    // The flag stays set without a data module, so the next showing tries again.
    if (!module)
        return;
    const TBusyCursor busy;
    int ownerId = 0;
    try {
        // Closes the data set on each way out, whether the query fails to open, throws or has been
        // read.
        const auto close = qScopeGuard([module] { module->StoredProcClose(OwnerDataSet); });
        if (!module->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("Person_GetOwner"),
                                    QStringLiteral("@driver_id=%1").arg(FPerson->Id()), OwnerDataSet, true))
            return;
        TClientDataSet &rows = *module->CustomDataSet(OwnerDataSet);
        rows.First();
        // No row means no applicant and gives 0, which hides the panel below.
        ownerId = rows.Eof() ? 0 : rows.FieldByName(QStringLiteral("Owner_Id")).AsInteger();
    } catch (const std::exception &) {
        // The data module told the user; the next showing of the tab tries again.
        return;
    }
    // Emptied only after the query went through, and before fApplicant is cleared, so no row is
    // left pointing to a document that clearing may drop.
    lviewDocumentsApplicant->clear();
    if (ownerId == 0) {
        panDocumentsApplicant->hide();
    } else {
        fApplicant->Clear();
        fApplicant->SetdmMain(module);
        // An applicant who cannot be read leaves before the flag is reset, and the next showing
        // tries again.
        if (ownerId > 0 && !fApplicant->ReadFromDatabase(ownerId))
            return;
        // Filled directly, without the sorting of AddDocumentRow, so the applicant's categories
        // appear in this one list as well, with descriptions.
        for (TDatabaseItem *item : *fApplicant->PersonDocumentList())
            FillDocumentRow(new QTreeWidgetItem(lviewDocumentsApplicant), static_cast<TPersonDocument *>(item), true);
    }
    fNeedLoadApplicantDocList = false;
    tbtnDocumentApplicantProperties->setEnabled(ReportListRowSelected(lviewDocumentsApplicant));
}

// ---- the photograph ----

void TframePersonEditor::btPhotoClick()
{
    TPersonDocument *photograph = nullptr;
    // Takes the first photograph document that is not deleted; deleted ones stay in the list and
    // have to be passed over.
    for (TDatabaseItem *item : *FPerson->PersonDocumentList()) {
        auto *document = static_cast<TPersonDocument *>(item);
        if (!document->Deleted() && document->PersonDocumentActionType_ID() == TPersonDocument::PhotographActionType) {
            photograph = document;
            break;
        }
    }
    // A photograph keeps one current picture: the first one not removed.
    if (photograph && photograph->FileAttachmentCount() > 1) {
        // With a deleted picture followed by two live ones, the first is skipped, the second is
        // kept and the third is marked deleted.
        bool kept = false;
        for (int i = 0; i < photograph->FileAttachmentCount(); ++i) {
            TFileAttachment *attachment = photograph->FileAttachment(i);
            if (attachment->Deleted())
                continue;
            if (kept)
                attachment->SetDeleted(true);
            kept = true;
        }
    }
    // Set only when the person has no photograph document yet. It owns the new one until the
    // picture is taken, so a cancelled dialog adds nothing to the person's list.
    std::unique_ptr<TPersonDocument> created;
    if (!photograph) {
        created = Create<TPersonDocument>(static_cast<TDatabaseItem *>(FPerson.get()));
        created->SetPerson_ID(FPerson->Id());
        created->SetPersonDocumentActionType_ID(TPersonDocument::PhotographActionType);
        created->SetDate(Now());
        photograph = created.get();
    }
    const bool taken =
        SetPersonPhoto(*photograph,
                       {Variant(ReadOnly()), Variant(Trim(edDriverPESEL->text())),
                        Variant(Trim(edDriverLastName->text())), Variant(Trim(edDriverFirstName->text()))},
                       -1, -1);
    if (!taken)
        return;
    if (created) {
        // The plain pointer stays valid when the list takes over the document, since the move
        // hands on ownership and not the object.
        AddDocumentRow(photograph);
        FPerson->PersonDocumentList()->Add(std::move(created));
    }
    SetModified(true);
}
