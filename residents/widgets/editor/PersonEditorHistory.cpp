// The person editor's work history and driving-school (OSK) history tabs, and the company and
// registering-office pickers of the main sheet's employment group.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "companies/widgets/CompanyChoice.h"
#include "core/dictionaries/BasicParam.h"
#include "companies/model/Companies.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/datetime/DateTime.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAction.h"
#include "ui/widgets/BusyCursor.h"

#include <QLineEdit>
#include <QTime>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace {

// Column 0 of each history row carries a plain pointer to its TPersonAction under this role. The
// row does not own the action, so the pointer is good only while the person's action list keeps
// that object.
constexpr int HistoryRowRole = Qt::UserRole + 1;
// The driving-school trainee: the actions are the OSK history.
constexpr int TraineeType = 10;
constexpr int OSKActionType = 10;
constexpr int WorkActionType = 1;
// The employment type whose row names its break times.
constexpr int BreakTimesEmploymentType = 4;
constexpr int FullTimeRate = 10000;

// Answers null for no row as well as for a row that carries no pointer, so callers need a single
// check.
TPersonAction *ActionOf(const QTreeWidgetItem *aRow)
{
    return aRow ? static_cast<TPersonAction *>(aRow->data(0, HistoryRowRole).value<void *>()) : nullptr;
}

// Zero when the current user is not a TUser; the pickers then start with no preselected company
// unless the person has one.
int CurrentUserCompanyId()
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    return user ? user->CompanyId() : 0;
}

// The name of a company, read once per company for the program's run.
QString CompanyNameOf(int aId, TdmMain *admMain)
{
    try {
        return TCustomCompany::CompanyName(aId, admMain);
    } catch (const std::exception &e) {
        // A failed read is logged and becomes an empty name, so one unreadable company does not
        // stop the remaining rows from being filled.
        qCWarning(lcServerAccess).noquote() << "company" << aId << "unreadable:" << e.what();
        return QString();
    }
}

QString BasicParamName(int aId, TBasicParamKind aKind, TdmMain *admMain)
{
    if (aId <= 0)
        return QString();
    // The cache is asked first, so a list with many rows of the same type needs the server at most
    // for the first of them once the parameter is stored.
    if (const TBasicParam *cached = FindBasicParam(aId, aKind))
        return cached->Name();
    std::unique_ptr<TBasicParam> read = TBasicParam::New(aKind);
    read->SetdmMain(admMain);
    if (!read->ReadFromDatabase(aId))
        return QString();
    // The name is taken out before the owning pointer is handed over, so the result does not
    // depend on what is left in it afterwards.
    const QString name = read->Name();
    AddOrReuseBasicParam(read);
    return name;
}

QString HistoryDateText(TDateTime aValue)
{
    // Only the day part counts: a value of 0.75 has a time but no day and gives an empty text, as
    // do zero and negative values.
    return std::floor(aValue.Value()) <= 0 ? QString() : DateToStr(aValue);
}

// Seconds since midnight as "HH:mm".
QString ClockText(int aSeconds)
{
    // 5400 gives "01:30". QTime wraps at midnight, so 86400 gives "00:00" again.
    return QTime(0, 0).addSecs(aSeconds).toString(QStringLiteral("HH:mm"));
}

// The rate of a full-time post is 10000: the share in percent, rounded half to even.
QString RateText(int aRate)
{
    // 10000 gives "100%", 7550 (75.5) gives "76%" and 7450 (74.5) gives "74%".
    return QString::number(static_cast<qint64>(std::nearbyint(aRate / 100.0))) + QLatin1Char('%');
}

QString EmploymentTypeText(const QString &aTypeName, int aEmploymentType, int aMinBreak, int aMaxBreak)
{
    if (aEmploymentType != BreakTimesEmploymentType)
        return aTypeName;
    // With breaks of 900 and 1800 seconds the name is followed by " (00:15 - 00:30)".
    return aTypeName + QStringLiteral(" (") + ClockText(aMinBreak) + QStringLiteral(" - ") + ClockText(aMaxBreak) +
           QLatin1Char(')');
}

} // namespace

bool TframePersonEditor::IsOSKHistory() const
{
    return FPerson && FPerson->GetPersonType() == TraineeType;
}

QTreeWidget *TframePersonEditor::ActionList() const
{
    return IsOSKHistory() ? lvOSKHistory : lvJobHistory;
}

// Both lists are emptied but only the one matching the person's type is refilled. Deleted actions
// stay in the person's list and are merely passed over here. The two list widgets must already
// exist.
void TframePersonEditor::FillActionRows()
{
    lvJobHistory->clear();
    lvOSKHistory->clear();
    for (TDatabaseItem *item : *FPerson->PersonActionList()) {
        auto *action = static_cast<TPersonAction *>(item);
        if (!action->Deleted())
            AddActionRow(action);
    }
}

void TframePersonEditor::AddActionRow(TPersonAction *aAction)
{
    auto *row = new QTreeWidgetItem;
    // Inserting at the top reverses the order of the person's list: actions A, B, C are shown as
    // C, B, A.
    ActionList()->insertTopLevelItem(0, row);
    FillActionRow(row, aAction);
}

void TframePersonEditor::FillActionRow(QTreeWidgetItem *aRow, TPersonAction *aAction)
{
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    aRow->setData(0, HistoryRowRole, QVariant::fromValue(static_cast<void *>(aAction)));
    aRow->setText(0, aAction->Company_ID() > 0 ? CompanyNameOf(aAction->Company_ID(), module) : QString());
    aRow->setText(1, HistoryDateText(aAction->Date()));
    // An OSK row has just the company and the date; the columns below belong to the work history.
    if (IsOSKHistory())
        return;
    aRow->setText(2, HistoryDateText(aAction->ValidTo()));
    aRow->setText(3, BasicParamName(aAction->ContractType_ID(), bpkContractType, module));
    aRow->setText(4, RateText(aAction->Rate()));
    aRow->setText(5,
                  EmploymentTypeText(BasicParamName(aAction->EmploymentType_ID(), bpkEmploymentType, module),
                                     aAction->EmploymentType_ID(), aAction->MinBreakTime(), aAction->MaxBreakTime()));
}

// The new action is recognised by its address, so the caller must pass the very object held in the
// list, not a copy; otherwise it would close itself.
void TframePersonEditor::CloseOpenActions(const TPersonAction &aAction)
{
    const bool osk = aAction.PersonActionType_ID() == OSKActionType;
    for (TDatabaseItem *item : *FPerson->PersonActionList()) {
        auto *action = static_cast<TPersonAction *>(item);
        if (action == &aAction || action->Company_ID() != aAction.Company_ID())
            continue;
        // A work entry is open with no end at all, an OSK entry with none on its day.
        const bool open = osk ? std::floor(action->ValidTo().Value()) == 0 : action->ValidTo().Value() == 0;
        // Dates are counted in days: a start of 45000.5 closes an open entry at 44999.5, keeping
        // the time of day.
        if (open)
            action->SetValidTo(TDateTime(aAction.Date().Value() - 1));
    }
}

// Adds a starting entry from the person's company and the current moment without a dialog. The
// rows and the modified flag are left to the caller.
void TframePersonEditor::AddFirstWorkConditions()
{
    std::unique_ptr<TPersonAction> action = Create<TPersonAction>(static_cast<TDatabaseItem *>(FPerson.get()));
    action->SetCompany_ID(FPerson->Company_ID());
    action->SetDate(Now());
    if (FPerson->GetPersonType() == TraineeType) {
        action->SetPersonActionType_ID(OSKActionType);
    } else {
        action->SetPersonActionType_ID(WorkActionType);
        action->SetRate(FullTimeRate);
        action->SetEmploymentType_ID(1);
        action->SetContractType_ID(1);
    }
    // Moving the pointer changes the owner, not the object's address, so this reference still
    // identifies the action once the list owns it.
    TPersonAction &added = *action;
    FPerson->PersonActionList()->Add(std::move(action));
    CloseOpenActions(added);
}

void TframePersonEditor::ActionInsertClick()
{
    std::unique_ptr<TPersonAction> action = Create<TPersonAction>(static_cast<TDatabaseItem *>(FPerson.get()));
    action->SetPersonActionType_ID(IsOSKHistory() ? OSKActionType : WorkActionType);
    action->SetCompany_ID(FPerson->Company_ID());
    // When the dialog is cancelled the action is destroyed with its pointer and the person's list
    // stays untouched.
    if (!action->UserInsert({Variant(static_cast<TObject *>(FPerson.get()))}, -1, -1))
        return;
    TPersonAction &added = *action;
    FPerson->PersonActionList()->Add(std::move(action));
    CloseOpenActions(added);
    // All rows are rebuilt, because closing open entries may have changed the end dates of others.
    FillActionRows();
    SetModified(true);
}

void TframePersonEditor::ActionEditClick()
{
    QTreeWidgetItem *row = ActionList()->currentItem();
    TPersonAction *action = ActionOf(row);
    if (!action || !action->UserEdit({Variant(static_cast<TObject *>(FPerson.get()))}, -1, -1))
        return;
    // Set only after the dialog has closed; refilling the row may read names from the server.
    const TBusyCursor busy;
    FillActionRow(row, action);
    SetModified(true);
}

void TframePersonEditor::ActionDeleteClick()
{
    QTreeWidgetItem *row = ActionList()->currentItem();
    if (!row || !AskYesNo(QStringLiteral("Usunąć wpis?")))
        return;
    // The action is flagged and kept in the person's list; only its row goes away. The buttons are
    // refreshed last, when the list has settled on its new current row.
    if (TPersonAction *action = ActionOf(row))
        action->SetDeleted(true);
    delete row;
    SetModified(true);
    ActionSelectionChanged();
}

void TframePersonEditor::ActionPropertiesClick()
{
    if (TPersonAction *action = ActionOf(ActionList()->currentItem()))
        action->UserShowProperty({Variant(false)}, -1, -1);
}

void TframePersonEditor::ActionSelectionChanged()
{
    const bool osk = IsOSKHistory();
    QTreeWidget *list = ActionList();
    // In Qt the current item need not be selected, so both are checked. Properties stay available
    // in a read-only editor, while deleting and editing do not.
    const bool selected = list->currentItem() && list->currentItem()->isSelected();
    (osk ? tbtnOSKDelete : tbtnJobDelete)->setEnabled(selected && NotReadOnly());
    (osk ? tbtnOSKEdit : tbtnJobEdit)->setEnabled(selected && NotReadOnly());
    (osk ? tbtnOSKProperties : tbtnJobProperties)->setEnabled(selected);
}

// ---- the company and the registering office ----

void TframePersonEditor::BitBtnCompanyClick()
{
    const int type = FPerson->GetPersonType();
    if (type == TPerson::ptUserPerson)
        return;
    // Goes in as the preselected company and comes back as the chosen one; the person is changed
    // only after a confirmed choice.
    int id = FPerson->Company_ID() != 0 ? FPerson->Company_ID() : CurrentUserCompanyId();
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    TVariantArray values;
    // Zero means no restriction by company type: person type 5 picks among companies of type 11,
    // while a type not listed below gets the general picker.
    int companyType = 0;
    if (type == 2 || type == 3 || type == 4 || type == TraineeType)
        companyType = 10;
    else if (type == 5)
        companyType = 11;
    else if (type == 99)
        companyType = 13;
    const bool chosen = companyType != 0
                            ? ChoiceCompanyByType(id, companyType, module, &values, CurrentUserCompanyId(), QString(),
                                                  QString(), nullptr, true, QStringLiteral("Nazwa"))
                            : ChoiceCompany(id, module, &values, QString());
    if (!chosen)
        return;
    FPerson->SetCompany_ID(id);
    edDriverCompany->setText(values.empty() ? CompanyNameOf(id, module) : values.at(0).AsString());
    SetModified(true);
}

void TframePersonEditor::btnClearCompanyClick()
{
    if (!AskYesNo(QStringLiteral("Czy na pewno chcesz usunąć przypisanie firmy do osoby?")))
        return;
    // An owner that is a company is detached along with the id; any other owner is kept.
    if (dynamic_cast<TCustomCompany *>(FPerson->Owner()))
        FPerson->SetOwner(nullptr);
    FPerson->SetCompany_ID(0);
    edDriverCompany->clear();
    btnClearCompany->setEnabled(false);
    // Called after the button is disabled, so that the snapshot is taken with its new state.
    SnapshotEnabled();
    SetModified(true);
}

void TframePersonEditor::BitBtnCompanyGovClick()
{
    int id = FPerson->CompanyGov_ID() != 0 ? FPerson->CompanyGov_ID() : CurrentUserCompanyId();
    QString search;
    // The place name remembered from the last pick is preferred as the search text, then the text
    // in the field. With no starting id the search is left empty.
    if (id > 0)
        search = fDriverCompanyGovPlaceName.isEmpty() ? edDriverCompanyGov->text() : fDriverCompanyGovPlaceName;
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    TVariantArray values;
    if (!ChoiceCompanyByType(id, 100, module, &values, CurrentUserCompanyId(), QString(), search, nullptr, true,
                             QStringLiteral("Nazwa")))
        return;
    FPerson->SetCompanyGov_ID(id);
    edDriverCompanyGov->setText(values.empty() ? CompanyNameOf(id, module) : values.at(0).AsString());
    // Kept for the next opening of the picker; emptied when no second value came back, so that an
    // old place is not searched for with the new office.
    fDriverCompanyGovPlaceName = values.size() > 1 ? values.at(1).AsString() : QString();
    SetModified(true);
}
