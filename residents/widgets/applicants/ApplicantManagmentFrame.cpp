/*
 * Runs the dialog that ties residents to applicants. Initialize reads the person's rows, and the
 * type in the first row decides which hidden-tab sheet opens: attach or create for a resident,
 * otherwise detach or manage. On the manage sheet the buttons only set flags on the items of
 * vtOwnedPersons; btnExecuteClick turns those flags into id lists and sends them in one
 * Applicant_SetOwned call. FRows must not be empty when the create and save handlers run, so they
 * depend on a successful Initialize.
 */
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"

#include "core/app/MainDM.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"
#include "residents/widgets/applicants/ApplicantSearchList.h"

#include <QApplication>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Opening, reading and closing the form's rows must all use this same number.
constexpr int InitFormDataSet = 1;
constexpr int ResidentType = 60;

// Joins the ids for one parameter: 12 and 15 become "12#15", and an empty list becomes an empty
// text.
QString IdList(const QList<int> &aIds)
{
    QStringList texts;
    for (const int id : aIds)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char('#'));
}

} // namespace

TformApplicantManagment::TformApplicantManagment(QWidget *aParent, TdmMain *admMain)
    : QDialog(aParent), FdmMain(admMain)
{
    // The control pointers are null until the layout is built, so it has to precede the loop and
    // the connections.
    BuildLayout();
    // Push buttons in a QDialog are auto-default, so Enter in a line edit could otherwise click
    // one of them.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // With the tabs hidden, the sheet changes only through code, which btnExecuteClick relies on
    // to know the chosen action.
    pc->tabBar()->hide();
    connect(rbAddToApplicant, &QRadioButton::clicked, this, &TformApplicantManagment::rbAddToApplicantClick);
    connect(rbCreateApplicant, &QRadioButton::clicked, this, &TformApplicantManagment::rbCreateApplicantClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TformApplicantManagment::BitBtn2Click);
    connect(btnDel, &QToolButton::clicked, this, &TformApplicantManagment::btnDelClick);
    connect(btnAdd, &QToolButton::clicked, this, &TformApplicantManagment::btnAddClick);
    connect(btnExecute, &QPushButton::clicked, this, &TformApplicantManagment::btnExecuteClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(vtOwnedPersons, &QTreeWidget::itemSelectionChanged, this, &TformApplicantManagment::UpdateOwnedButtons);
    UpdateOwnedButtons();
}

TformApplicantManagment::~TformApplicantManagment() = default;

int TformApplicantManagment::ShowMe(int aDriver_ID, TdmMain *admMain)
{
    TformApplicantManagment form(QApplication::activeWindow(), admMain);
    if (!form.Initialize(aDriver_ID))
        return mrCancel;
    const int result = form.exec();
    // Esc and the window's close button end with QDialog::Rejected; it is mapped so that callers
    // have a single cancel value to test.
    return result == QDialog::Rejected ? mrCancel : result;
}

bool TformApplicantManagment::Initialize(int aDriver_ID)
{
    fDriver_ID = aDriver_ID;
    fInitCitizens = true;
    FApplicants->SetDriverId(aDriver_ID);
    FCitizens->SetDriverId(aDriver_ID);
    FRows.clear();
    if (FdmMain) {
        // Set before the open, so a failed open is closed too. The rows are copied into FRows,
        // which lets the dataset go at the end of this block, before any search starts.
        const auto close = qScopeGuard([this] { FdmMain->StoredProcClose(InitFormDataSet); });
        if (!FdmMain->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("Applicant_InitForm"),
                                     QStringLiteral("@driver_id=%1").arg(aDriver_ID), InitFormDataSet, true))
            return false;
        TClientDataSet &rows = *FdmMain->CustomDataSet(InitFormDataSet);
        for (rows.First(); !rows.Eof(); rows.Next())
            FRows.push_back(TGridItem::FromRow(rows));
    }
    // A missing data module ends here as well, with the same message as a person without rows.
    // Past this point FRows.front() is valid.
    if (FRows.empty()) {
        UserMessages().ShowError(QStringLiteral("Nie znaleziono osoby o identyfikatorze %1.").arg(aDriver_ID));
        return false;
    }
    const TGridItem &first = FRows.front();
    if (first.DriverType_ID == ResidentType) {
        // setChecked does not emit clicked, so rbAddToApplicantClick does not run and the sheet is
        // chosen explicitly below.
        rbAddToApplicant->setChecked(true);
        rbAddToApplicant->show();
        rbCreateApplicant->show();
        FillStartFields(first);
        gbxSelectedPerson->setTitle(QStringLiteral("  Mieszkaniec  "));
        FApplicants->Controls().Search->setText(first.LastName);
        FApplicants->Search(true, 1);
        pc->setCurrentWidget(tsAdd);
        return true;
    }
    rbAddToApplicant->hide();
    rbCreateApplicant->hide();
    // The first row is the applicant in this branch, and the rows after it are his persons.
    FOwner_ID = first.Driver_ID;
    // The person may be the applicant under a second record. With applicant 7 first and row 9
    // bearing the same PESEL, opening for 9 leads to the manage sheet with owner 7; with a
    // different PESEL it leads to the remove sheet. A person not found among the rows also gets
    // the remove sheet.
    const auto person = std::find_if(FRows.begin(), FRows.end(),
                                     [aDriver_ID](const TGridItem &aRow) { return aRow.Driver_ID == aDriver_ID; });
    // Without a PESEL only the applicant's own record is the applicant.
    const bool applicantHimself =
        person != FRows.end() &&
        (person->Driver_ID == first.Driver_ID || (!person->PESEL.trimmed().isEmpty() && person->PESEL == first.PESEL));
    if (person != FRows.end())
        FillStartFields(*person);
    if (!applicantHimself) {
        gbxSelectedPerson->setTitle(QStringLiteral("  Mieszkaniec  "));
        ShowRemoveSheet(first);
        return true;
    }
    gbxSelectedPerson->setTitle(QStringLiteral("  Wnioskodawca  "));
    pc->setCurrentWidget(tsManage);
    // Starts behind the applicant's own row. The person the dialog was opened for is shown bold
    // and selected.
    for (auto row = FRows.begin() + 1; row != FRows.end(); ++row) {
        TGridItem item = *row;
        item.Selected = item.Driver_ID == aDriver_ID;
        QTreeWidgetItem *node = vtOwnedPersons->AddItem(item);
        if (item.Selected)
            vtOwnedPersons->setCurrentItem(node);
    }
    // Needed for the case where no row was selected, since no selection signal has come then.
    UpdateOwnedButtons();
    return true;
}

void TformApplicantManagment::FillStartFields(const TGridItem &aItem)
{
    startFirstName->setText(aItem.FirstName);
    startLastName->setText(aItem.LastName);
    startPESEL->setText(aItem.PESEL);
    startEmail->setText(aItem.EMail);
}

void TformApplicantManagment::ShowRemoveSheet(const TGridItem &aApplicant)
{
    pc->setCurrentWidget(tsRemove);
    // The other sheets' lists no longer hold the window at their size.
    for (QWidget *sheet : {tsAdd, tsManage})
        sheet->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    btnExecute->setText(QStringLiteral("Odłącz"));
    editRemoveFirstName->setText(aApplicant.FirstName);
    editRemoveLastName->setText(aApplicant.LastName);
    editRemovePESEL->setText(aApplicant.PESEL);
    resize(320, 323);
}

// ---- the choice of action ----

void TformApplicantManagment::rbAddToApplicantClick()
{
    // The e-mail is hidden here because attaching to an existing applicant does not send it.
    pc->setCurrentWidget(tsAdd);
    labelStartEmail->hide();
    startEmail->hide();
}

void TformApplicantManagment::rbCreateApplicantClick()
{
    const QString pesel = startPESEL->text().trimmed();
    // A resident without a PESEL skips this check, as there is no number to compare.
    if (!pesel.isEmpty() && FApplicants->CountOf(pesel) > 0) {
        UserMessages().ShowError(QStringLiteral("Wnioskodawca o numerze PESEL %1 już istnieje.").arg(pesel));
        // The click has already moved the choice to this button, so it is moved back, with the
        // signals of both buttons held until the return.
        const QSignalBlocker blockAdd(rbAddToApplicant);
        const QSignalBlocker blockCreate(rbCreateApplicant);
        rbAddToApplicant->setChecked(true);
        return;
    }
    // Runs only at the first switch to this sheet. Going back and forth must neither list the
    // resident twice nor discard what was already attached or searched.
    if (fInitCitizens) {
        fInitCitizens = false;
        FCitizens->Controls().Search->setText(startLastName->text());
        // The resident becomes the first person of his own list. Added puts his id among those
        // sent, and NewApplicant makes btnDelClick strike the row out instead of deleting it.
        TGridItem self = FRows.front();
        self.DriverType_ID = ResidentType;
        self.Selected = true;
        self.NewApplicant = true;
        self.Added = true;
        vtOwnedPersons->AddItem(self);
        // The resident is now his own owner, which btnExecuteClick tests to recognise a new
        // applicant. Returning to the add sheet does no harm to that choice, as it takes its owner
        // from the selected applicant.
        FOwner_ID = fDriver_ID;
        FCitizens->Search(true, 1);
    }
    labelStartEmail->show();
    startEmail->show();
    pc->setCurrentWidget(tsManage);
    UpdateOwnedButtons();
}

// ---- the residents an applicant manages ----

void TformApplicantManagment::BitBtn2Click()
{
    vtOwnedPersons->clearSelection();
    const TGridItem *citizen = vtCitizens->SelectedItem();
    if (citizen) {
        // A person is listed once: one who is already there is only selected, with his flags
        // unchanged.
        QTreeWidgetItem *node = vtOwnedPersons->FindNode(citizen->Driver_ID);
        if (!node) {
            TGridItem added;
            // Assign takes over the person without the marks of the search list; Added then makes
            // btnExecuteClick send the id.
            added.Assign(*citizen);
            added.Added = true;
            node = vtOwnedPersons->AddItem(added);
        }
        vtOwnedPersons->setCurrentItem(node);
    }
    UpdateOwnedButtons();
}

void TformApplicantManagment::btnDelClick()
{
    QTreeWidgetItem *node = vtOwnedPersons->SelectedNode();
    if (!node)
        return;
    TGridItem &item = TApplicantTree::Item(*node);
    // Rows that came from the server are only marked, so btnAddClick can restore them and saving
    // can report them. The other branch destroys the node together with its item, so item must not
    // be used after it.
    if (!item.Added || item.NewApplicant) {
        item.Deleted = true;
        TApplicantTree::Repaint(*node);
    } else {
        // Attached in this dialog: nothing to tell the server, it is just forgotten.
        delete node;
    }
    UpdateOwnedButtons();
}

void TformApplicantManagment::btnAddClick()
{
    if (QTreeWidgetItem *node = vtOwnedPersons->SelectedNode()) {
        // Undoes a strike-out; the row's other flags are untouched, so a restored server row is
        // sent in neither list.
        TApplicantTree::Item(*node).Deleted = false;
        TApplicantTree::Repaint(*node);
    }
    UpdateOwnedButtons();
}

void TformApplicantManagment::UpdateOwnedButtons()
{
    // At most one of the two buttons is enabled, and neither without a selection. Deleted changes
    // without a selection signal, so the handlers call this themselves.
    const TGridItem *item = vtOwnedPersons->SelectedItem();
    btnAdd->setEnabled(item && item->Deleted);
    btnDel->setEnabled(item && !item->Deleted);
}

// ---- saving ----

bool TformApplicantManagment::SetOwned(const QString &aParams)
{
    // A negative answer, a missing data module (taken as -1) and an exception all end in a message
    // and false. The callers then return without done(), which keeps the dialog and its edits
    // open.
    try {
        const int answer =
            FdmMain ? FdmMain->StoredProc(QStringLiteral("dbo"), QStringLiteral("Applicant_SetOwned"), aParams) : -1;
        if (answer >= 0)
            return true;
        UserMessages().ShowError(QStringLiteral("Serwer nie zapisał zmian wnioskodawcy (kod %1).").arg(answer));
    } catch (const std::exception &e) {
        UserMessages().ShowError(
            QStringLiteral("Nie zapisano zmian wnioskodawcy.\n%1").arg(QString::fromUtf8(e.what())));
    }
    return false;
}

bool TformApplicantManagment::CheckNewApplicantEmail(const QString &aEmail)
{
    QString error;
    if (aEmail.isEmpty())
        error = QStringLiteral("Pole e-mail jest wymagane.");
    else if (!IsValidEmail(aEmail))
        error = aEmail + QStringLiteral(" nie jest poprawny adres e-mail.");
    else {
        // Any number but 0 from the server function means the address is taken. If the call
        // throws, taken is still true, but error is already set, so the user sees the reason of
        // the failure and not the uniqueness message.
        bool taken = true;
        try {
            taken = FdmMain &&
                    FdmMain->StoredFunc(
                               QStringLiteral("dbo"), QStringLiteral("PLAN_Driver_HttpUser_UniqueEmail"),
                               QStringLiteral("@email=%1\r\n@driverid=%2").arg(aEmail, QString::number(fDriver_ID)))
                            .trimmed()
                            .toLongLong() != 0;
        } catch (const std::exception &e) {
            error = QStringLiteral("Nie sprawdzono adresu e-mail.\n%1").arg(QString::fromUtf8(e.what()));
        }
        if (error.isEmpty() && taken)
            error = QStringLiteral("Adres e-mail musi być unikatowy.");
    }
    if (error.isEmpty())
        return true;
    // All failures meet here: one message, then the cursor goes back to the field.
    UserMessages().ShowError(error);
    startEmail->setFocus();
    return false;
}

void TformApplicantManagment::btnExecuteClick()
{
    // The visible sheet decides the action. Here the owner is the applicant selected in the search
    // list: resident 9 and applicant 7 give "@owner_id=7" and "@add_driver_ids=9".
    if (pc->currentWidget() == tsAdd) {
        const TGridItem *applicant = vtApplicants->SelectedItem();
        if (!applicant) {
            UserMessages().ShowError(QStringLiteral("Proszę wyszukać i zaznaczyć wnioskodawcę"));
            return;
        }
        if (SetOwned(QStringLiteral("@owner_id=%1\r\n@add_driver_ids=%2").arg(applicant->Driver_ID).arg(fDriver_ID)))
            done(mrOk);
        return;
    }
    if (pc->currentWidget() == tsRemove) {
        // The owner is the applicant from the first row read, and only the person the dialog was
        // opened for is detached.
        if (SetOwned(QStringLiteral("@owner_id=%1\r\n@del_driver_ids=%2").arg(FOwner_ID).arg(fDriver_ID)))
            done(mrOk);
        return;
    }
    const QString email = Trim(startEmail->text());
    // An applicant opened for himself is his own owner too: only a resident is made an applicant.
    const bool newApplicant = FOwner_ID == fDriver_ID && FRows.front().DriverType_ID == ResidentType;
    // Checked before the lists are gathered, so a refused address sends nothing. An existing
    // applicant's address is not checked here.
    if (newApplicant && !CheckNewApplicantEmail(email))
        return;
    // With saved row 12 struck out and 15 newly attached, removed is 12 and added is 15; rows
    // without either flag are not sent.
    QList<int> removed;
    QList<int> added;
    for (int i = 0; i < vtOwnedPersons->topLevelItemCount(); ++i) {
        const TGridItem &item = TApplicantTree::Item(*vtOwnedPersons->topLevelItem(i));
        if (item.Deleted && !item.NewApplicant)
            removed.append(item.Driver_ID);
        if (item.Added)
            added.append(item.Driver_ID);
    }
    // Without changes no call is made and the dialog simply closes. The three texts go into a
    // single arg call, which fills %2 to %4 in one pass: a "%3" typed into the e-mail stays as
    // typed and is not replaced by the ids.
    if ((!removed.isEmpty() || !added.isEmpty()) &&
        !SetOwned(QStringLiteral("@owner_id=%1\r\n@email=%2\r\n@del_driver_ids=%3\r\n@add_driver_ids=%4")
                      .arg(FOwner_ID)
                      .arg(email, IdList(removed), IdList(added))))
        return;
    // The separate result lets the caller tell a newly made applicant from an ordinary save.
    done(newApplicant ? mrApplicantCreated : mrOk);
}
