#pragma once

// The desk page's views as data: for each entry of the "Tessmira" view its caption, its list's
// columns and the toolbar flags it sets; the resident toolbar's buttons, which depend on whether
// the web portal's address is set; the tests of the resident buttons on a list row.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The name under which the reports' domain registers the report definitions' list (its prototype
// and paging driver) for the desk's "Raporty" view.
inline const QString DeskReportsList = QStringLiteral("Raporty");

enum class TDeskView
{
    Citizens,
    PersonGroupTypes,
    PersonGroups,
    BusPC,
    BusPCGroups,
    Cards,
    ReductionGroups,
    ReductionsAct,
    ReductionsCommercial,
    Reports,
    ReductionNumbering,
    Company,
};

// The view of a desk action by its object name ("actPerson" ...); none for another name.
std::optional<TDeskView> DeskViewOfAction(const QString &aActionName);

// A record button the view sets on or off; unset: left as the list frame has it.
using TDeskFlag = std::optional<bool>;

struct TDeskViewSpec
{
    QString Caption;
    // Lines of a field name, "=" and a caption, in display order.
    QStringList Columns;
    TDeskFlag Insert;
    TDeskFlag Edit;
    TDeskFlag Delete;
    TDeskFlag ShowProperty;
    bool History = false;
    // The view offers a filter tree (reduction groups offer none).
    bool FilterTree = true;
};

// The view's set-up. aRegisteredAddressFirst: the card list shows the registered address before
// the mailing one (the registered-address switch of parameter set 308 is 1).
TDeskViewSpec DeskViewSpec(TDeskView aView, bool aRegisteredAddressFirst = true);

// What a resident toolbar button does.
enum class TResidentAction
{
    SendMessage,
    PrintForms,
    ExtendValidity,
    ErasePersonalData,
};

struct TResidentButton
{
    int ImageIndex = -1;
    QString Hint;
    TResidentAction Action = TResidentAction::SendMessage;
};

// The custom buttons 1 to 4 of the resident view in order: with the portal's address the
// send-message button comes first, without it the others move up and button 4 stays unused.
QList<TResidentButton> ResidentToolbar(bool aCanSendEMails);

// The person types of the resident list.
inline constexpr int ResidentType = 60;
inline constexpr int ApplicantType = 62;
inline constexpr int ErasedType = 64;

// What the resident buttons read of the list's current row.
struct TResidentRow
{
    int Id = 0;
    int PersonType = 0;
    QString EMail;
    QString Phone;
    QString MobilePhone;
    QString FirstName;
    QString LastName;
    QString PESEL;
};

// The applicant button: a resident or an applicant.
bool ApplicantManagementAllowed(const TResidentRow &aRow);
// Send message: a resident with an e-mail address or a phone number, while the portal is set.
bool SendMessageAllowed(const TResidentRow &aRow, bool aCanSendEMails);
// Forms, validity extension and erasure: a row that is not an erased person.
bool PersonActionAllowed(const TResidentRow &aRow);
// History: a stored person not erased.
bool HistoryAllowed(const TResidentRow &aRow);

// The second question of the erasure, naming the person.
QString ErasureSecondQuestion(const TResidentRow &aRow);
