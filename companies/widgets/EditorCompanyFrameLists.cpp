// The list pages of the company frame: the documents and the category entries, edited in their own
// windows in memory (nothing reaches the server before the company is saved); a removed entry stays
// in the company's list marked deleted.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "companies/widgets/CompanyCooperationFrame.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/users/HTTPUser.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

// Fills three tree views, documents, categories and web logins, from the company's lists and
// routes their buttons back to the company's objects. Documents and categories share one set of
// methods, told apart by a kind of 0 or 1 that indexes both the views and the button lists. A
// document row holds a pointer to its document, while a login row holds an index under the same
// role, so the two must not be read alike. A change made here ends in ControlChanged, and the
// button states follow the selection and the read-only state.
constexpr int DocumentRole = Qt::UserRole + 1;

QString CompanyListDate(TDateTime aValue)
{
    // A date of zero or less counts as not set and shows as an empty cell.
    return aValue.Value() > 0 ? DateToStr(aValue) : QString();
}

TCompanyDocument *DocumentOf(const QTreeWidgetItem *aItem)
{
    // A missing row gives null, and so does a row without stored data, since an absent value reads
    // as 0. Callers therefore test just the result.
    return aItem ? reinterpret_cast<TCompanyDocument *>(aItem->data(0, DocumentRole).value<quintptr>()) : nullptr;
}

// A company read from the server may carry its documents' types and categories by id only: their
// names come from the dictionaries, each read once and only when a name is missing.
void NameDocumentEntries(const TCustomCompany &aCompany)
{
    // Slot 0 holds document types and slot 1 category types. The lists live for one call, so a
    // later fill reads the dictionaries afresh.
    std::array<std::unique_ptr<TBasicParamList>, 2> lists;
    for (int ix = 0; ix < aCompany.CompanyDocuments()->Count(); ++ix) {
        TCompanyDocument *document = aCompany.Document(ix);
        if (!document || document->Deleted())
            continue;
        // An entry that is neither a document nor a category gets -1 and is passed over, which
        // also keeps the value from being used as an index.
        const int kind = document->IsDocument() ? 0 : document->IsCategory() ? 1 : -1;
        if (kind < 0)
            continue;
        TBasicParam *entry = kind == 0 ? static_cast<TBasicParam *>(document->CompanyDocumentType())
                                       : static_cast<TBasicParam *>(document->CompanyDocCategoryType());
        const int id = kind == 0 ? document->CompanyDocumentType_ID() : document->CompanyDocCategoryType_ID();
        if (!entry || !entry->Name().isEmpty())
            continue;
        // A failed read leaves an empty list in the slot rather than null, so the next document of
        // that kind does not try the database again.
        if (!lists[kind]) {
            lists[kind] = TBasicParamList::New(kind == 0 ? bpkCompanyDocumentType : bpkCompanyDocCategoryType);
            if (!lists[kind]->ReadFromDatabase(0))
                lists[kind]->Clear();
        }
        for (int at = 0; at < lists[kind]->Count(); ++at)
            if (const TBasicParam *known = lists[kind]->GetItem(at); known->Id() == id) {
                // Filling in a name for display is not an edit. The entry is marked unchanged and
                // the document gets back the flag it had before, so a company merely opened does
                // not appear modified.
                const bool changed = document->Changed();
                entry->SetId(id);
                entry->SetName(known->Name());
                entry->SetChanged(false);
                document->SetChanged(changed);
                break;
            }
    }
}

} // namespace

void TframeEditorCompany::BuildDocumentPage(QWidget *aPage, int aKind)
{
    auto *view = new QTreeWidget(aPage);
    view->setObjectName(aKind == 0 ? QStringLiteral("lviewDocuments") : QStringLiteral("lviewCategory"));
    view->setRootIsDecorated(false);
    view->setHeaderLabels(aKind == 0
                              ? QStringList{QStringLiteral("Data"), QStringLiteral("Ważne do"), QStringLiteral("Typ"),
                                            QStringLiteral("Opis")}
                              : QStringList{QStringLiteral("Data"), QStringLiteral("Ważne do"), QStringLiteral("Typ")});
    auto *bar = new QHBoxLayout;
    const QString suffix = aKind == 0 ? QStringLiteral("Documents") : QStringLiteral("Category");
    QList<QToolButton *> buttons;
    // The order here fixes the positions used everywhere else: 0 shows, 1 adds, 2 deletes, 3
    // edits. The suffix completes the object name, so "btnShow" on the first page becomes
    // "btnShowDocuments".
    for (const auto &[name, text, hint] :
         {std::tuple{"btnShow", "Właściwości", "Właściwości pozycji"}, std::tuple{"btnAdd", "Dodaj", "Dodaj pozycję"},
          std::tuple{"btnDel", "Usuń", "Usuń pozycję"}, std::tuple{"btnEdit", "Edytuj", "Edytuj pozycję"}}) {
        auto *button = new QToolButton(aPage);
        button->setObjectName(QLatin1String(name) + suffix);
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(button);
        buttons.append(button);
    }
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(aPage);
    layout->addLayout(bar);
    layout->addWidget(view, 1);
    // The view and its buttons are stored before the signals are connected, because the handlers
    // find both through these arrays by kind.
    fDocumentViews[aKind] = view;
    fDocumentButtons[aKind] = buttons;
    connect(view, &QTreeWidget::itemSelectionChanged, this, [this, aKind]() { UpdateDocumentButtons(aKind); });
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this, aKind]() {
        // A double click obeys the state of the edit button, so it does nothing while the frame is
        // read-only.
        if (fDocumentButtons[aKind].at(3)->isEnabled())
            EditDocument(aKind);
    });
    connect(buttons.at(0), &QToolButton::clicked, this, [this, aKind]() { ShowDocument(aKind); });
    connect(buttons.at(1), &QToolButton::clicked, this, [this, aKind]() { InsertDocument(aKind); });
    connect(buttons.at(2), &QToolButton::clicked, this, [this, aKind]() { DeleteDocument(aKind); });
    connect(buttons.at(3), &QToolButton::clicked, this, [this, aKind]() { EditDocument(aKind); });
}

void TframeEditorCompany::ShowDocumentRow(QTreeWidgetItem *aItem, TCompanyDocument *aDocument)
{
    // The row borrows the document and does not own it. The row has to go before the document
    // does, or be filled again.
    aItem->setData(0, DocumentRole, QVariant::fromValue(reinterpret_cast<quintptr>(aDocument)));
    aItem->setText(0, CompanyListDate(aDocument->Date()));
    aItem->setText(1, CompanyListDate(aDocument->ValidTo()));
    aItem->setText(2, aDocument->IsDocument() ? aDocument->CompanyDocumentType()->Name()
                                              : aDocument->CompanyDocCategoryType()->Name());
    // The category view has three columns, so the description is written for documents alone.
    if (aDocument->IsDocument())
        aItem->setText(3, aDocument->Description());
    aItem->setToolTip(0, aDocument->FileAttachmentCount() > 0
                             ? QStringLiteral("Załączniki: %1").arg(aDocument->FileAttachmentCount())
                             : QString());
}

void TframeEditorCompany::FillDocumentLists()
{
    // Both views are emptied before the company is checked, so no row is left pointing into a
    // company shown earlier.
    for (QTreeWidget *view : fDocumentViews)
        view->clear();
    if (!fCompany)
        return;
    // Must come before the rows are made, as they print the type names that are completed here.
    NameDocumentEntries(*fCompany);
    for (int ix = 0; ix < fCompany->CompanyDocuments()->Count(); ++ix) {
        TCompanyDocument *document = fCompany->Document(ix);
        if (!document || document->Deleted())
            continue;
        const int kind = document->IsDocument() ? 0 : document->IsCategory() ? 1 : -1;
        if (kind >= 0)
            ShowDocumentRow(new QTreeWidgetItem(fDocumentViews[kind]), document);
    }
    for (int kind = 0; kind < 2; ++kind)
        UpdateDocumentButtons(kind);
}

void TframeEditorCompany::UpdateDocumentButtons(int aKind)
{
    // A tree can keep a current item while nothing is selected, so both are asked before the
    // buttons that act on a row are enabled.
    const bool chosen = DocumentOf(fDocumentViews[aKind]->currentItem()) != nullptr &&
                        !fDocumentViews[aKind]->selectedItems().isEmpty();
    const QList<QToolButton *> &buttons = fDocumentButtons[aKind];
    buttons.at(0)->setEnabled(chosen);
    buttons.at(1)->setEnabled(NotReadOnly());
    buttons.at(2)->setEnabled(chosen && NotReadOnly());
    buttons.at(3)->setEnabled(chosen && NotReadOnly());
}

TVariantArray TframeEditorCompany::DocumentParams(int aKind) const
{
    // The third value is the page's kind and the fourth the company's type id, or 0 without a
    // company. Insert, edit and show pass the same set.
    return {Variant(false), Variant(), Variant(aKind), Variant(fCompany ? fCompany->CompanyType()->Id() : 0)};
}

void TframeEditorCompany::InsertDocument(int aKind)
{
    if (!fCompany || ReadOnly())
        return;
    std::unique_ptr<TCompanyDocument> document = Create<TCompanyDocument>(static_cast<TDatabaseItem *>(fCompany));
    // The company's id is set before the window opens. If the window is not confirmed, the
    // document is destroyed on return and the company's list stays untouched.
    document->SetCompany_ID(fCompany->Id());
    if (!document->UserInsert(DocumentParams(aKind), -1, -1))
        return;
    // The plain pointer is taken before the move, which leaves the unique pointer empty.
    TCompanyDocument *added = document.get();
    fCompany->CompanyDocuments()->Add(std::move(document));
    // The kind is asked of the finished document, not taken from the page, so the row lands in the
    // view that FillDocumentLists would choose for it.
    const int kind = added->IsDocument() ? 0 : 1;
    ShowDocumentRow(new QTreeWidgetItem(fDocumentViews[kind]), added);
    ControlChanged(fDocumentViews[kind]);
}

void TframeEditorCompany::EditDocument(int aKind)
{
    QTreeWidgetItem *item = fDocumentViews[aKind]->currentItem();
    TCompanyDocument *document = DocumentOf(item);
    // The checks run from left to right, so the window opens only for a chosen document in an
    // editable frame. The company's own document is handed to it, not a copy.
    if (!document || ReadOnly() || !document->UserEdit(DocumentParams(aKind), -1, -1))
        return;
    {
        const TBusyCursor busy;
        ShowDocumentRow(item, document);
    }
    ControlChanged(fDocumentViews[aKind]);
}

void TframeEditorCompany::ShowDocument(int aKind)
{
    if (TCompanyDocument *document = DocumentOf(fDocumentViews[aKind]->currentItem()))
        document->UserShowProperty(DocumentParams(aKind), -1, -1);
}

void TframeEditorCompany::DeleteDocument(int aKind)
{
    QTreeWidgetItem *item = fDocumentViews[aKind]->currentItem();
    TCompanyDocument *document = DocumentOf(item);
    if (!document || ReadOnly() || !UserMessages().ShowQuestion(QStringLiteral("Usunąć wpis?")))
        return;
    if (document->Id() == 0) {
        // A document never saved leaves the list at once.
        for (int ix = 0; ix < fCompany->CompanyDocuments()->Count(); ++ix)
            if (fCompany->CompanyDocuments()->Items(ix) == document) {
                // The row is deleted first, so it never holds a pointer to a document that has
                // left the list.
                delete item;
                fCompany->CompanyDocuments()->Delete(ix);
                break;
            }
    } else {
        // A document with an id stays in the company's list, and FillDocumentLists passes it over
        // from now on.
        document->SetDeleted(true);
        delete item;
    }
    // Both views mark the editor changed, so that "Zapisz" enables.
    ControlChanged(fDocumentViews[aKind]);
    UpdateDocumentButtons(aKind);
}

// ---- web logins ----

void TframeEditorCompany::BuildLoginPage()
{
    auto *view = new QTreeWidget(tsLoginOSK);
    view->setObjectName(QStringLiteral("lviewHttpUsers"));
    view->setRootIsDecorated(false);
    view->setHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Login"), QStringLiteral("Email")});
    auto *bar = new QHBoxLayout;
    for (const auto &[name, text, hint] : {std::tuple{"btnShowLogin", "Właściwości", "Właściwości pozycji"},
                                           std::tuple{"btnAddLogin", "Dodaj", "Dodaj pozycję"},
                                           std::tuple{"btnEditLogin", "Edytuj", "Edytuj pozycję"}}) {
        auto *button = new QToolButton(tsLoginOSK);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(text));
        // No editor of web logins exists in this program: their windows stay closed.
        button->setToolTip(QStringLiteral("Brak edytora loginów"));
        button->setEnabled(false);
        bar->addWidget(button);
        (void)hint;
    }
    // Stays a member because its state depends on the selection and is set again by FillLogins and
    // RefreshListButtons.
    toolbtnPassword = new QToolButton(tsLoginOSK);
    toolbtnPassword->setObjectName(QStringLiteral("toolbtnPassword"));
    toolbtnPassword->setText(QStringLiteral("Resetuj hasło..."));
    toolbtnPassword->setToolTip(QStringLiteral("Resetuj hasło..."));
    bar->addWidget(toolbtnPassword);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(tsLoginOSK);
    layout->addLayout(bar);
    layout->addWidget(view, 1);
    lviewHttpUsers = view;
    connect(view, &QTreeWidget::itemSelectionChanged, this, [this]() {
        // Three things are needed: an editable frame, a password window registered with the
        // screens, and a selected login. RefreshListButtons applies the same rule.
        toolbtnPassword->setEnabled(NotReadOnly() && bool(Screens().PasswordReset()) &&
                                    !lviewHttpUsers->selectedItems().isEmpty());
    });
    connect(toolbtnPassword, &QToolButton::clicked, this, [this]() { ResetLoginPassword(); });
}

void TframeEditorCompany::FillLogins()
{
    lviewHttpUsers->clear();
    toolbtnPassword->setEnabled(false);
    if (!fCompany)
        return;
    for (int ix = 0; ix < fCompany->CompanyHttpUsers()->Count(); ++ix) {
        const auto *login = dynamic_cast<const THttpUser *>(fCompany->CompanyHttpUsers()->Items(ix));
        if (!login || login->Deleted())
            continue;
        auto *item = new QTreeWidgetItem(lviewHttpUsers, {login->Name(), login->Login(), login->Email()});
        // The index in the company's list is kept, not the row number. With logins 0, 1 and 2 and
        // login 1 deleted, the second row stores 2.
        item->setData(0, DocumentRole, ix);
    }
}

void TframeEditorCompany::ResetLoginPassword()
{
    const QTreeWidgetItem *item = lviewHttpUsers->currentItem();
    const TPasswordReset reset = Screens().PasswordReset();
    if (!item || !fCompany || ReadOnly() || !reset)
        return;
    auto *login = dynamic_cast<THttpUser *>(fCompany->CompanyHttpUsers()->Items(item->data(0, DocumentRole).toInt()));
    if (!login)
        return;
    // The answered password travels with the company's save, which sends it to the login's owner.
    QString password;
    // The login is changed only after the window answers true, so giving up leaves the old
    // password and flags as they were.
    if (!reset(this, 0, false, password))
        return;
    login->SetPassword(password);
    login->SetSendPassword(true);
    // Marks the login itself as changed; ControlChanged below tells the editor.
    login->SetChanged(true);
    ControlChanged(lviewHttpUsers);
}

void TframeEditorCompany::RefreshListButtons()
{
    for (int kind = 0; kind < 2; ++kind)
        UpdateDocumentButtons(kind);
    UpdateManagerButtons();
    tsEmar->UpdateButtons();
    // DoPrepareInterface calls this after it has set the read-only state of the controls, so the
    // three buttons are turned off here once more.
    for (const char *name : {"btnShowLogin", "btnAddLogin", "btnEditLogin"})
        if (auto *button = tsLoginOSK->findChild<QToolButton *>(QLatin1String(name)))
            button->setEnabled(false);
    toolbtnPassword->setEnabled(NotReadOnly() && bool(Screens().PasswordReset()) &&
                                !lviewHttpUsers->selectedItems().isEmpty());
}
