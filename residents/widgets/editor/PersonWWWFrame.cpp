/*
 * Shows a person's web registrations as rows and, above them, the applicant when that is somebody
 * else. PrepareInterface resets the state, reads the applicant and fills the rows, each of which
 * carries a pointer to its document. The buttons work on the current row through that pointer,
 * opening the readable form or changing the document's state in memory. A changed state is
 * reported through OnStateChanged, which leaves saving to the owner of the frame.
 * WebRegistrationTypeNames is meant to run beforehand, as it supplies the names for the type
 * column.
 */
#include "residents/widgets/editor/PersonWWWFrame.h"

#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/WebRegistrationForm.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/editor/PersonWWWDialogs.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/widgets/IconTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ApplicantDataSet = 3;
// The item data role, on column 0, that holds the row's document pointer for DocumentOf.
constexpr int DocumentRole = Qt::UserRole + 1;

QLineEdit *ReadOnlyEdit(const char *aName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(aName));
    edit->setReadOnly(true);
    return edit;
}

// An unknown type answers an empty string, the same as a type listed with an empty name.
QString TypeName(const TDocTypeNames &aNames, int aType)
{
    for (const auto &[id, name] : aNames)
        if (id == aType)
            return name;
    return QString();
}

} // namespace

// Collects the names of the registration types that occur among the documents. The sources are
// tried from the cheapest on: the type object the document holds, FindBasicParam, then a read
// through admMain. When none gives a name, the type is listed with an empty one.
TDocTypeNames WebRegistrationTypeNames(const TDatabaseItemList &aDocuments, TdmMain *admMain)
{
    TDocTypeNames names;
    for (const TDatabaseItem *item : aDocuments) {
        const auto *document = dynamic_cast<const TPersonDocument *>(item);
        if (!document || !IsWebRegistrationType(document->PersonDocumentActionType_ID()))
            continue;
        const int type = document->PersonDocumentActionType_ID();
        // A type already named needs no second lookup: with three documents of one named type, the
        // later two stop here.
        if (!TypeName(names, type).isEmpty())
            continue;
        QString name;
        // The attached object counts when its id matches the document's type id; otherwise its
        // name could belong to another type.
        if (const TBasicParam *own = document->PersonDocumentActionType(); own && own->Id() == type)
            name = own->Name();
        if (name.isEmpty()) {
            if (const TBasicParam *cached = FindBasicParam(type, bpkBasicPersonDocumentActionType)) {
                name = cached->Name();
            } else {
                std::unique_ptr<TBasicParam> read = TBasicParam::New(bpkBasicPersonDocumentActionType);
                read->SetdmMain(admMain);
                if (read->ReadFromDatabase(type))
                    name = read->Name();
            }
        }
        names.append({type, name});
    }
    return names;
}

// Builds the widgets and connects them, but reads no data; the list stays empty until
// PrepareInterface is called.
TframePersonWWW::TframePersonWWW(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("framePersonWWW"));
    panApplicant = new QWidget;
    panApplicant->setObjectName(QStringLiteral("panApplicant"));
    edApplicantFirstName = ReadOnlyEdit("edApplicantFirstName");
    edApplicantLastName = ReadOnlyEdit("edApplicantLastName");
    edApplicantPesel = ReadOnlyEdit("edApplicantPesel");
    Button1 = new QPushButton(QStringLiteral("szczegóły..."));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *applicant = new QGridLayout(panApplicant);
    applicant->setContentsMargins(4, 4, 4, 4);
    auto *caption = new QLabel(QStringLiteral("Wnioskodawca"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    applicant->addWidget(caption, 0, 0, 1, 4);
    applicant->addWidget(new QLabel(QStringLiteral("Imię")), 1, 0);
    applicant->addWidget(new QLabel(QStringLiteral("Nazwisko")), 1, 1);
    applicant->addWidget(new QLabel(QStringLiteral("PESEL")), 1, 2);
    applicant->addWidget(edApplicantFirstName, 2, 0);
    applicant->addWidget(edApplicantLastName, 2, 1);
    applicant->addWidget(edApplicantPesel, 2, 2);
    applicant->addWidget(Button1, 2, 3);
    // Stays hidden until ReadApplicant finds an applicant other than the person.
    panApplicant->hide();

    auto *documentsCaption = new QLabel(QStringLiteral("Wnioski"));
    documentsCaption->setObjectName(QStringLiteral("panDocumentsCaption"));
    documentsCaption->setFont(bold);
    documentsCaption->setContentsMargins(4, 2, 4, 2);

    lvDocuments = new QTreeWidget;
    lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
    lvDocuments->setRootIsDecorated(false);
    lvDocuments->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDocuments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDocuments->setHeaderLabels({QStringLiteral("Numer wniosku"), QStringLiteral("Typ"), QStringLiteral("Data"),
                                  QStringLiteral("Opis"), QStringLiteral("Status")});
    QPalette palette = lvDocuments->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    lvDocuments->setPalette(palette);

    auto *tools = new QToolBar;
    tools->setOrientation(Qt::Vertical);
    ToolButton1 = new QToolButton;
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setToolTip(QStringLiteral("Edytuj status"));
    TGlossaryToolColumn::SetButtonImage(*ToolButton1, ggEdit);
    tbtnDocProperties = new QToolButton;
    tbtnDocProperties->setObjectName(QStringLiteral("tbtnDocProperties"));
    tbtnDocProperties->setToolTip(QStringLiteral("Właściwości pozycji"));
    TGlossaryToolColumn::SetButtonImage(*tbtnDocProperties, ggProperties);
    for (QToolButton *button : {ToolButton1, tbtnDocProperties}) {
        button->setAutoRaise(true);
        tools->addWidget(button);
    }

    auto *list = new QHBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(tools);
    list->addWidget(lvDocuments, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panApplicant);
    layout->addWidget(documentsCaption);
    layout->addLayout(list, 1);

    connect(Button1, &QPushButton::clicked, this, &TframePersonWWW::Button1Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TframePersonWWW::ToolButton1Click);
    connect(tbtnDocProperties, &QToolButton::clicked, this, &TframePersonWWW::tbtnDocPropertiesClick);
    // The lambda drops the signal's item and column, so a double click goes the same way as the
    // button and works on the current row.
    connect(lvDocuments, &QTreeWidget::itemDoubleClicked, this, [this] { tbtnDocPropertiesClick(); });
    // The dialogs are run through these two function members, so a caller can replace the modal
    // step and still use the code around it. ExecState answers true when the dialog was accepted.
    ExecDetail = [](TfrmPersonWWWDetail &aDialog) { aDialog.exec(); };
    ExecState = [](TfrmPersonWWWState &aDialog) { return aDialog.exec() == QDialog::Accepted; };
}

// Can be called again for another person: the applicant, the rows and the stored form are all
// replaced. The documents are not copied, so they must outlive the rows that point to them.
void TframePersonWWW::PrepareInterface(int aPersonId, TDatabaseItemList *aDocuments, const QString &aRegForm,
                                       TdmMain *admMain, const TDocTypeNames &aDocTypeList, bool aReadOnly)
{
    // Read-only blocks the state change alone; the properties button still opens the form.
    ToolButton1->setEnabled(!aReadOnly);
    fRegForm = aRegForm;
    fdmMain = admMain;
    // Reset before ReadApplicant, which returns early in several cases and leaves both the id and
    // the panel as they are.
    fApplicantId = 0;
    panApplicant->hide();
    lvDocuments->clear();
    ReadApplicant(aPersonId);
    if (aDocuments) {
        for (TDatabaseItem *item : *aDocuments) {
            auto *document = dynamic_cast<TPersonDocument *>(item);
            if (!document || !IsWebRegistrationType(document->PersonDocumentActionType_ID()))
                continue;
            const TDateTime date = document->Date();
            // Passing lvDocuments as the parent adds the row to the tree, which owns it from then
            // on. A date value of 0 or less gives an empty cell instead of a formatted date.
            auto *row = new QTreeWidgetItem(lvDocuments,
                                            {document->DocumentNumber(),
                                             TypeName(aDocTypeList, document->PersonDocumentActionType_ID()),
                                             date.Value() > 0 ? DateToStr(date) : QString(), document->Description(),
                                             WebRegistrationStateText(document->State())});
            // Stored as a void pointer made from TPersonDocument, and DocumentOf must cast back to
            // exactly that type. The row does not own the document.
            row->setData(0, DocumentRole, QVariant::fromValue(static_cast<void *>(document)));
        }
    }
    // Makes the first row current, so the buttons have a row to work on without a click.
    if (lvDocuments->topLevelItemCount() > 0)
        lvDocuments->setCurrentItem(lvDocuments->topLevelItem(0));
    // Done after filling, because the widths come from the rows' texts.
    for (int column = 0; column < lvDocuments->columnCount(); ++column)
        lvDocuments->resizeColumnToContents(column);
}

// Fills and shows the applicant's panel when the procedure names a different person. Without a
// data module, without a row or on an exception, the panel stays hidden and fApplicantId stays 0,
// as PrepareInterface left them.
void TframePersonWWW::ReadApplicant(int aPersonId)
{
    if (!fdmMain)
        return;
    try {
        // Stands before the open and inside the try, so the data set is closed on early returns
        // too, and before the handler runs when something throws.
        const auto close = qScopeGuard([this] { fdmMain->StoredProcClose(ApplicantDataSet); });
        if (!fdmMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_Driver_ApplicantForPerson"),
                                     QStringLiteral("@id=%1").arg(aPersonId), ApplicantDataSet, true))
            return;
        TClientDataSet &row = *fdmMain->CustomDataSet(ApplicantDataSet);
        if (row.IsEmpty())
            return;
        row.First();
        const int id = row.FieldByName(QStringLiteral("ID")).AsInteger();
        // A person who registered personally is their own applicant: for person 12, a row with ID
        // 12 shows no panel, while ID 15 does.
        if (id <= 0 || id == aPersonId)
            return;
        edApplicantFirstName->setText(row.FieldByName(QStringLiteral("FirstName")).AsString());
        edApplicantLastName->setText(row.FieldByName(QStringLiteral("LastName")).AsString());
        edApplicantPesel->setText(row.FieldByName(QStringLiteral("PESEL")).AsString());
        // Set after the three fields have been read, so a read that throws halfway leaves no id
        // for the details button.
        fApplicantId = id;
        panApplicant->show();
    } catch (const std::exception &) {
        // A failed read leaves the applicant's panel hidden; the data module told the user.
    }
}

TPersonDocument *TframePersonWWW::DocumentOf(QTreeWidgetItem *aItem) const
{
    return aItem ? static_cast<TPersonDocument *>(aItem->data(0, DocumentRole).value<void *>()) : nullptr;
}

// Reads the applicant afresh by id and hands the object over to the applicant's window. If the
// read fails, no window opens.
void TframePersonWWW::Button1Click()
{
    if (fApplicantId < 1)
        return;
    std::unique_ptr<TPerson> applicant = Create<TPerson>();
    applicant->SetdmMain(fdmMain);
    if (applicant->ReadFromDatabase(fApplicantId)) {
        // Fetched in a statement of its own: the order in which arguments are evaluated is not
        // fixed, so inside the call the pointer might already have been moved from.
        TDBActions *actions = applicant->DBActions();
        PersonUserShowApplicant(actions, std::move(applicant), -1, {}, -1);
    }
}

void TframePersonWWW::tbtnDocPropertiesClick()
{
    QTreeWidgetItem *item = lvDocuments->currentItem();
    if (!item) {
        UserMessages().ShowInformation(QStringLiteral("Wybierz formularz!"));
        return;
    }
    TfrmPersonWWWDetail dialog(window());
    const TPersonDocument *document = DocumentOf(item);
    // A row's document supplies its own form; the form given to PrepareInterface serves when the
    // row has no document.
    dialog.PrepareInterface(document ? document->RegForm() : fRegForm, fdmMain);
    dialog.setWindowTitle(item->text(1));
    ExecDetail(dialog);
}

// Changes the state of the current row's document, without a message when no row is current. A
// document of type WebRegistrationFormType, or a row without a document, gets the warning instead
// of the dialog.
void TframePersonWWW::ToolButton1Click()
{
    QTreeWidgetItem *item = lvDocuments->currentItem();
    if (!item)
        return;
    TPersonDocument *document = DocumentOf(item);
    if (document && document->PersonDocumentActionType_ID() != WebRegistrationFormType) {
        TfrmPersonWWWState dialog(window());
        if (ExecState(dialog)) {
            // Accepting with the third item chosen, index 2, sets state 4. The row's text is then
            // taken from the document, so the list shows what the document really holds.
            document->SetState(dialog.State());
            item->setText(4, WebRegistrationStateText(document->State()));
            // Tells the owner after the document and the row are up to date; the hook is optional
            // and may be empty.
            if (OnStateChanged)
                OnStateChanged();
        }
    } else {
        UserMessages().ShowWarning(QStringLiteral("Zmiana statusu formularza rejestracyjnego nie jest możliwa!"));
    }
}
