/*
 * Carries the editor's entries into a designation: the company is picked or cleared, the fields
 * are checked, and the values are written to the object. ApplyValues is the common path, used by
 * GetValuesFromInterface for the designation being saved and by ShowPreview for its temporary
 * copy. Until then edits wait in the controls, in fCompanyId, in FCodeCopies and in the period
 * calendar framePeriods; ClearCompany is the exception and changes the designation at once.
 * Validate ends with the calendar's own check, which prepares the links that
 * GetValuesFromInterface later takes.
 */
#include "territory/widgets/calendar/RideDesignationEditorFrame.h"

#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/util/UserMessages.h"
#include "territory/model/CalendarAndSymbol.h"
#include "territory/model/TerritoryLog.h"
#include "territory/widgets/calendar/CalendarFrame.h"
#include "territory/widgets/calendar/RideDesignationPeriodCalendarEditor.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <exception>

// The designation's company, the values written back from the controls and their validation.

void TframeRideDesignation::ChooseCompany()
{
    const TNamedPickList pick = Screens().PickList(QStringLiteral("Company"));
    if (!pick || ReadOnly())
        return;
    // A working copy: fCompanyId changes only after the pick is accepted with an id above 0.
    int id = fCompanyId;
    TVariantArray values;
    if (!pick(id, dmMain(), &values, QString()) || id <= 0)
        return;
    fCompanyId = id;
    QString name;
    if (const TRideDesignation *designation = Designation(); designation && designation->Company())
        name = designation->Company()->LookupCompanyName(id, dmMain());
    // Without the companies' own lookup: the chosen row's name, which follows its id.
    if (name.isEmpty() && values.size() > 1)
        name = values[1].AsString();
    edCompany->setText(name);
    ControlChanged(edCompany);
}

void TframeRideDesignation::ClearCompany()
{
    TRideDesignation *designation = Designation();
    // Both ids are tested, because a company just picked is only in fCompanyId while the
    // designation may still hold another.
    if (!designation || ReadOnly() || (fCompanyId <= 0 && designation->Company_ID() <= 0))
        return;
    if (!UserMessages().ShowQuestion(QStringLiteral("Potwierdź usunięcie wyboru firmy!")))
        return;
    fCompanyId = 0;
    // Takes effect on the designation immediately, without waiting for ApplyValues.
    designation->SetCompany_ID(0);
    if (designation->Company())
        designation->Company()->Clear();
    edCompany->clear();
    ControlChanged(edCompany);
}

void TframeRideDesignation::ClearAllPeriods()
{
    if (ReadOnly() || !UserMessages().ShowQuestion(
                          QStringLiteral("Czy na pewno usunąć wszystkie przypisane okresy kursuje / nie kursuje?")))
        return;
    // Empties the painting only; the designation's links change when ApplyValues calls
    // framePeriods->GetValuesFromInterface.
    framePeriods->ClearAllCalendar();
}

void TframeRideDesignation::ApplyValues(TRideDesignation &aDesignation)
{
    aDesignation.SetName(edLongName->toPlainText());
    // Compared before SetCompany_ID below makes the two equal.
    const bool companyChanged = aDesignation.Company_ID() != fCompanyId;
    // Types 2 and 3 take the long name as their short name and leave tag and company untouched;
    // Validate skips the tag and short name checks for the same types.
    if (FDesignationType == 2 || FDesignationType == 3) {
        aDesignation.SetShortName(aDesignation.Name());
    } else {
        aDesignation.SetDesignationTag(edTag->text());
        aDesignation.SetShortName(edShortName->text());
        TCompanyBase *company = aDesignation.Company();
        if (fCompanyId > 0) {
            if (company && company->Id() != fCompanyId) {
                // The full record when the companies are there; the id in any case.
                if (!company->ReadFromDatabase(fCompanyId))
                    company->SetId(fCompanyId);
            }
            aDesignation.SetCompany_ID(fCompanyId);
        } else {
            if (company)
                company->Clear();
            aDesignation.SetCompany_ID(0);
        }
        aDesignation.SetChanged(aDesignation.Changed() || companyChanged);
    }
    aDesignation.SetDesignationType(FDesignationType);
    // The controls hold the values of the chosen entry only, so they are stored into its copy
    // before the copies are handed over. The combo box and FCodeCopies must keep the same order,
    // since one index serves both; -1 means nothing is chosen.
    const int index = cbValidFrom->currentIndex();
    if (index >= 0)
        StoreShown(*FCodeCopies[static_cast<std::size_t>(index)]);
    for (const auto &copy : FCodeCopies)
        for (TDatabaseItem *item : *aDesignation.Codes())
            if (item->Id() == copy->Id() && !item->Deleted()) {
                // Assign overwrites the designation's own code object, so the list keeps its
                // items; a copy whose id matches no undeleted code is passed over.
                item->Assign(copy.get());
                // Set again after Assign, as aDesignation may be the preview copy and not the
                // designation the edit copies came from.
                item->SetOwner(&aDesignation);
                break;
            }
    // Has to precede the count below, which must see the links taken from the painting.
    framePeriods->GetValuesFromInterface(&aDesignation);
    bool links = false;
    for (const TDatabaseItem *link : *aDesignation.CalendarPeriods())
        links = links || !link->Deleted();
    int codes = 0;
    const TRideDesignationCode *only = nullptr;
    for (const TDatabaseItem *item : *aDesignation.Codes())
        if (!item->Deleted()) {
            ++codes;
            only = static_cast<const TRideDesignationCode *>(item);
        }
    // One undeleted link is enough, and so are two codes, even if both are null. A single code
    // counts only when it is not null: no links and one null code give false. The pointer is read
    // only when codes is 1, so it is set by then.
    aDesignation.SetHasCode(links || codes >= 2 || (codes == 1 && !only->IsNull()));
}

void TframeRideDesignation::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    auto *designation = dynamic_cast<TRideDesignation *>(ADatabaseItem);
    if (!designation)
        return;
    ApplyValues(*designation);
    // Set even when no value differs from before.
    designation->SetChanged(true);
    // True only for a designation stored earlier; AfterSave reads it to decide on the task items'
    // status.
    FWasChanged = designation->Id() > 0;
}

bool TframeRideDesignation::Validate()
{
    // Marks from the previous attempt go first; the checks below then mark each failing field
    // instead of stopping at the first.
    fErrors.HideAllErrorFrames();
    const QString tag = edTag->text().trimmed();
    bool ok = true;
    try {
        if (FDesignationType != 2 && FDesignationType != 3) {
            // An empty tag fails without a query; otherwise true from CheckTag means the tag is
            // taken for this company.
            if (tag.isEmpty() || TRideDesignation::CheckTag(tag, FItemId, fCompanyId, dmMain())) {
                fErrors.SetFrameVisible(edTag, true);
                ok = false;
            }
            if (edShortName->text().trimmed().isEmpty()) {
                fErrors.SetFrameVisible(edShortName, true);
                ok = false;
            }
        }
        if (edLongName->toPlainText().trimmed().isEmpty()) {
            fErrors.SetFrameVisible(edLongName, true);
            ok = false;
        }
        // The same tag asked about without a company: a match only warns and leaves ok true. It is
        // asked only once the other fields have passed.
        if (ok && !tag.isEmpty() && FDesignationType != 2 && FDesignationType != 3 &&
            TRideDesignation::CheckTag(tag, FItemId, dmMain()))
            UserMessages().ShowWarning(GeneralTagWarning);
    } catch (const std::exception &e) {
        // The tag could not be checked: it cannot be taken as free.
        qCWarning(lcTerritory).noquote() << "Oznaczenie: sprawdzenie symbolu" << e.what();
        fErrors.SetFrameVisible(edTag, true);
        ok = false;
    }
    if (!ok) {
        fErrors.SetFocusOnFirstError();
        return false;
    }
    // Last, because it looks periods up on the server; a failure there also refuses the save.
    return framePeriods->Validate();
}
