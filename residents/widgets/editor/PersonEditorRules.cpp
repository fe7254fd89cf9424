// The fixed rules on the person type and its configuration that decide the person editor's
// sheets and fields: which show, where the employment rows sit, the applicant sheet and the
// PESEL or NIP switch.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/dictionaries/BasicParam.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The employment group's rows at their design tops: a label's and a control's.
struct TRow
{
    // Both are y positions inside the group. The label lies 3 to 5 pixels lower than its control,
    // which brings their texts level.
    int Label;
    int Control;
};
// From top to bottom the controls stand 27 or 28 pixels apart. PlaceEmploymentRows lists the rows
// in this same order and finds them by index.
constexpr TRow CompanyRow{23, 20};
constexpr TRow OfficeRow{50, 47};
constexpr TRow IDNumberRow{77, 74};
constexpr TRow HRNumberRow{106, 102};
constexpr TRow PositionRow{134, 129};
constexpr TRow StartDateRow{161, 156};
constexpr TRow EndDateRow{187, 184};

// Only the height changes; the widget keeps its x position, so label and control stay in their
// columns.
void MoveTop(QWidget *aWidget, int aTop)
{
    aWidget->move(aWidget->x(), aTop);
}

void MoveRow(QWidget *aLabel, QWidget *aControl, TRow aRow)
{
    MoveTop(aLabel, aRow.Label);
    MoveTop(aControl, aRow.Control);
}

// Relies on the numeric order of the TPerson constants: a type numbered between these two counts
// as a resident type as well.
bool IsResidentType(int aType)
{
    return aType >= TPerson::ptResident && aType <= TPerson::ptDataErased;
}

// The documents of an online registration.
bool IsOnlineDocumentType(int aType)
{
    // Both ends belong to the range: 201 and 300 count, 200 and 301 do not.
    return aType >= 201 && aType <= 300;
}

bool HasOnlineDocument(const TPerson &aPerson)
{
    for (const TDatabaseItem *item : *aPerson.PersonDocumentList()) {
        const auto *document = static_cast<const TPersonDocument *>(item);
        // The type object may be null, so the document's own type id is tested first and the
        // object's id only if there is one. Deleted documents do not count.
        const TBasicParam *type = document->PersonDocumentActionType();
        if (!document->Deleted() && (IsOnlineDocumentType(document->PersonDocumentActionType_ID()) ||
                                     (type && IsOnlineDocumentType(type->Id()))))
            return true;
    }
    return false;
}

} // namespace

// The employment rows from the office's down, each aShift rows above its design row; the company's
// row only at the design rows.
void TframePersonEditor::PlaceEmploymentRows(int aShift)
{
    static constexpr TRow Rows[] = {CompanyRow,  OfficeRow,    IDNumberRow, HRNumberRow,
                                    PositionRow, StartDateRow, EndDateRow};
    // With aShift 1, at(1) is Rows[0], so the office moves up to the company's tops 23 and 20, and
    // the ID number to 50 and 47. The lowest row asked for is 1, so aShift may be 0 or 1 only.
    const auto at = [aShift](int aRow) { return Rows[aRow - aShift]; };
    if (aShift == 0) {
        MoveRow(lbCompany, edDriverCompany, CompanyRow);
        // The buttons start 2 pixels above the field they stand beside.
        MoveTop(BitBtnCompany, CompanyRow.Control - 2);
        MoveTop(btnClearCompany, CompanyRow.Control - 2);
    }
    MoveRow(lbCompanyGov, edDriverCompanyGov, at(1));
    MoveTop(BitBtnCompanyGov, at(1).Control - 2);
    MoveRow(lbDriverIDNumber, edDriverIDNumber, at(2));
    MoveRow(lbDriverIDNumberHRSystem, edDriverIDNumberHRSystem, at(3));
    MoveRow(lbPosition, edPosition, at(4));
    MoveRow(lbHRSystemStartDate, dtHRSystemStartDate, at(5));
    MoveTop(pSuspended, at(5).Control);
    MoveRow(lbHRSystemEndDate, dtHRSystemEndDate, at(6));
}

void TframePersonEditor::SetSheetVisible(QWidget *aSheet, bool aVisible)
{
    // The tab widget hides a hidden tab's sheet with it.
    PageControl->setTabVisible(PageControl->indexOf(aSheet), aVisible);
}

void TframePersonEditor::ApplyTabRules(int aPersonType)
{
    // Mind the direction of the answers: for the first four sheets a true one hides the sheet, for
    // the next four a true one shows it.
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    SetSheetVisible(tsKategorie, !config.IsTabCategoryVisible());
    SetSheetVisible(tsReduction, !config.IsTabReductionVisible());
    SetSheetVisible(tsCard, !config.IsTabCardVisible());
    SetSheetVisible(tabGroups, !config.IsTabGroupsVisible());
    SetSheetVisible(ts1, config.IsTabDocumentReporVisible());
    SetSheetVisible(tsWorkHistory, config.IsTabWorkHisotryVisible());
    SetSheetVisible(tsOSKHistry, config.IsTabOSKHisotryVisible());
    SetSheetVisible(tabDocuments, config.IsTabDocsVisible());
    SetSheetVisible(tsDataShare, false);
    PageControl->setTabText(PageControl->indexOf(tsKategorie),
                            aPersonType == 5 ? QStringLiteral("Kategorie/uprawnienia") : QStringLiteral("Kategorie"));
}

void TframePersonEditor::ApplyFieldRules(int aPersonType)
{
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    if (gbPersonInfo)
        ApplyEmploymentRules(aPersonType);
    // Only a resident and a refused card share the check box, and its tick is what tells the two
    // types apart on screen.
    const bool refusable = aPersonType == TPerson::ptResident || aPersonType == TPerson::ptCardRefused;
    cboxNotSityPerson->setVisible(refusable);
    cboxNotSityPerson->setEnabled(refusable && NotReadOnly());
    cboxNotSityPerson->setChecked(aPersonType == TPerson::ptCardRefused);
    if (gbProfiles)
        gbProfiles->setVisible(config.IsPersonProfileVisible());
    if (config.IsPersonProfileVisible()) {
        FillControl(edProfileNr, FPerson->ProfileDriverNo(), 0);
        SetDateTimePicker(edProfileStart, FPerson->ProfileCreatedDate(), false);
        SetDateTimePicker(edProfileEnd, FPerson->ProfileDeletedDate(), false);
    }
    // Type 10 must have a PESEL and a date of birth. The 0 matters as much: it removes the mark
    // that an earlier person of type 10 left on the same controls.
    SetControlTag(edDriverPESEL, aPersonType == 10 ? RequiredControlTag : 0);
    SetControlTag(dtDriverDateOfBirth, aPersonType == 10 ? RequiredControlTag : 0);
}

// The labels are decided first and the edits copy them near the end, so a rule that hides a label
// takes its edit along. The caller has checked that the group exists.
void TframePersonEditor::ApplyEmploymentRules(int aPersonType)
{
    const TDriverTypeXDriverDocTypeMgr &config = *fDriverTypeXDriverDoc;
    lbDriverIDNumberHRSystem->setVisible(config.IsIDNumberHRSystemVisible());
    lbDriverIDNumber->setVisible(config.IsIDNumberVisible());
    lbPosition->setVisible(config.IsPositionVisible());
    // Title and enabling are set afresh on each load, because PrepareInterface renames and
    // disables the group for type 11.
    gbPersonInfo->setTitle(QStringLiteral(" Dane zatrudnienia "));
    gbPersonInfo->setEnabled(true);
    lbCompany->setVisible(true);
    BitBtnCompany->setVisible(true);
    if (config.IsCompany_IDNotrequired()) {
        lbCompany->hide();
        BitBtnCompany->hide();
        gbPersonInfo->setTitle(QStringLiteral("Dane ewidencyjne"));
        PlaceEmploymentRows(1);
        // A company that may be cleared cannot be required as well, so the clear button and the
        // required tag exclude each other.
        const bool clearable = config.IsCompany_IDNotrequiredDriverManager();
        btnClearCompany->setVisible(clearable);
        SetControlTag(edDriverCompany, clearable ? 0 : RequiredControlTag);
    } else {
        btnClearCompany->hide();
        SetControlTag(edDriverCompany, RequiredControlTag);
    }
    // Read the answer as its variable says: true hides both dates with their labels and shortens
    // the company's caption.
    const bool datesHidden = config.IsSystemStartDateVisible();
    for (QWidget *date : {static_cast<QWidget *>(lbHRSystemStartDate), static_cast<QWidget *>(dtHRSystemStartDate),
                          static_cast<QWidget *>(lbHRSystemEndDate), static_cast<QWidget *>(dtHRSystemEndDate)})
        date->setVisible(!datesHidden);
    if (datesHidden) {
        lbCompany->setText(QStringLiteral("Firma"));
    } else {
        lbCompany->setText(QStringLiteral("Firma zatrudniająca"));
        // These places are fixed and override the shift, so they must come after
        // PlaceEmploymentRows(1), which would put the start date at the position row's tops, 134
        // and 129.
        MoveRow(lbHRSystemStartDate, dtHRSystemStartDate, HRNumberRow);
        MoveRow(lbHRSystemEndDate, dtHRSystemEndDate, PositionRow);
        MoveTop(pSuspended, StartDateRow.Control);
    }
    MoveTop(pRoadPoint, IDNumberRow.Control);
    pRoadPoint->hide();
    gbPersonInfo->setVisible(ShowsEmployment(aPersonType));
    const bool office = config.IsCompanyGov_IDNotrequired();
    lbCompanyGov->setVisible(office);
    BitBtnCompanyGov->setVisible(office);
    SetControlTag(edDriverCompanyGov, office ? RequiredControlTag : 0);
    // With no ID number shown, the HR number takes over its row so that no gap is left.
    if (lbDriverIDNumber->isHidden())
        MoveRow(lbDriverIDNumberHRSystem, edDriverIDNumberHRSystem, IDNumberRow);
    lbDriverIDNumberHRSystem->setText(aPersonType == 6 ? QStringLiteral("Numer w systemie HR")
                                                       : QStringLiteral("Nr ewidencyjny"));
    if (!lbPosition->isHidden()) {
        MoveRow(lbPosition, edPosition, OfficeRow);
        FillControl(edPosition, FPerson->PositionName(), 40);
    }
    pSuspended->setVisible(aPersonType == 2 || aPersonType == 3 || aPersonType == 5);
    // Each edit follows its label.
    edDriverIDNumberHRSystem->setVisible(!lbDriverIDNumberHRSystem->isHidden());
    edDriverIDNumber->setVisible(!lbDriverIDNumber->isHidden());
    edPosition->setVisible(!lbPosition->isHidden());
    edDriverCompanyGov->setVisible(!lbCompanyGov->isHidden());
    // Comes last because it measures the rows where the steps above left them and counts only
    // those still shown.
    FitEmploymentGroup();
}

void TframePersonEditor::FitEmploymentGroup()
{
    int bottom = 0;
    for (QObject *child : gbPersonInfo->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Asks the child's own hidden flag, since isVisible() would be false for each child while
        // the group is off screen, and the height would shrink to the margin.
        if (widget && !widget->isHidden())
            bottom = std::max(bottom, widget->geometry().bottom() + 1);
    }
    // A lowest child at top 156 with height 21 has bottom 176, giving 177 and a group height of
    // 187. With no child shown the height is 10.
    gbPersonInfo->setFixedHeight(bottom + 10);
}

void TframePersonEditor::ApplyApplicantTab(int aPersonType)
{
    const QString regForm = FPerson->RegForm();
    // An empty registration form and the empty list "[]" both count as no form. An applicant gets
    // the sheet even without one.
    bool shown = (!(regForm.isEmpty() || regForm == QLatin1String("[]")) || aPersonType == TPerson::ptApplicant) &&
                 aPersonType != TPerson::ptDataErased;
    // The documents are gone through only when the form and the type have not already decided; one
    // online document that is not deleted is enough.
    if (!shown)
        shown = HasOnlineDocument(*FPerson);
    SetSheetVisible(tsWWW, shown);
}

void TframePersonEditor::ApplyPeselOrNip(int aPersonType)
{
    // The desk's own types: passengers (61) keep the PESEL alone.
    const bool resident = IsResidentType(aPersonType) && aPersonType != TPerson::ptPassenger;
    lbDriverPESEL->setVisible(!resident);
    pPeselNIP->setVisible(resident);
    edDriverNIP->setText(FPerson->NIP());
    if (resident) {
        // A stored NIP decides: with one the form opens on the NIP, without one on the PESEL.
        const bool nip = !FPerson->NIP().isEmpty();
        // Blocked so that handlers on the radio buttons do not take this setting for a choice by
        // the user; the two fields are shown or hidden directly below.
        const QSignalBlocker blockPesel(rbPESEL);
        const QSignalBlocker blockNip(rbNIP);
        rbNIP->setChecked(nip);
        rbPESEL->setChecked(!nip);
        edDriverNIP->setVisible(nip);
        edDriverPESEL->setVisible(!nip);
    } else {
        edDriverPESEL->show();
        edDriverNIP->hide();
    }
    // The NIP field copies the PESEL's read-only state, so this must run after the pass that sets
    // it. The radio buttons follow too: a read-only editor cannot switch between the numbers.
    edDriverNIP->setReadOnly(edDriverPESEL->isReadOnly());
    SetControlColours(edDriverNIP, EditorColourScheme().Pair(edDriverNIP->isReadOnly()));
    rbPESEL->setEnabled(!edDriverNIP->isReadOnly());
    rbNIP->setEnabled(!edDriverNIP->isReadOnly());
}

// One button decides for both fields, so exactly one of them is left unhidden. The hidden one
// keeps its text.
void TframePersonEditor::PeselOrNipChosen()
{
    edDriverPESEL->setVisible(rbPESEL->isChecked());
    edDriverNIP->setVisible(!rbPESEL->isChecked());
}
