/*
 * Shows the designation as the controls now describe it, by saving a temporary copy and giving the
 * calendar frame that copy's id. ShowPreview locks the heading controls, removes the previous
 * copy, clones the edited designation, applies the controls to the clone and writes it.
 * FTempDesignation is the shared state: an id above 0 means a stored row that DeletePreview still
 * has to remove. LeavePreview only unlocks the controls; the row stays until DeletePreview runs,
 * which the next ShowPreview and AfterSave see to.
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

// The designation's preview: a copy stored under a free tag for the calendar frame, deleted again.

int TframeRideDesignation::ProvinceForPreview() const
{
    // The company's own province; without one, the office's default province.
    TCompanyBase *owner = GetOwnerCompany();
    const TRideDesignation *designation = Designation();
    // This only picks the object that performs the lookups; the company looked up is fCompanyId in
    // either case.
    TCompanyBase *lookups = designation && designation->Company() ? designation->Company() : owner;
    if (!lookups)
        return 0;
    int province = fCompanyId > 0 ? lookups->LookupProvinceId(fCompanyId, QString(), dmMain()) : 0;
    if (province == 0)
        province = lookups->LookupProvinceId(0, CompanyCode(), dmMain());
    return province;
}

// 0 also after a failed write, because ShowPreview then sets the copy's id back to 0.
int TframeRideDesignation::PreviewId() const
{
    return FTempDesignation ? FTempDesignation->Id() : 0;
}

void TframeRideDesignation::DeletePreview()
{
    if (!FTempDesignation || FTempDesignation->Id() <= 0)
        return;
    // Failures are only logged, so the callers go on with the new preview or with the work after a
    // save.
    try {
        if (!FTempDesignation->DeleteFromDatabase(FTempDesignation->Id(), dmMain()))
            qCWarning(lcTerritory).noquote() << "Oznaczenie: podgląd nie został usunięty" << FTempDesignation->Id();
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "Oznaczenie: usuwanie podglądu" << e.what();
    }
    FTempDesignation = Create<TRideDesignation>();
}

void TframeRideDesignation::ShowPreview()
{
    const TBusyCursor busy;
    const TEditorColourScheme &scheme = EditorColourScheme();
    if (NotReadOnly()) {
        // Locked while the preview shows, so the heading cannot drift from the stored copy;
        // LeavePreview reverses each of these settings.
        for (QWidget *control :
             {static_cast<QWidget *>(edTag), static_cast<QWidget *>(edShortName), static_cast<QWidget *>(edLongName)})
            SetControlColours(control, scheme.Pair(true));
        edTag->setReadOnly(true);
        edShortName->setReadOnly(true);
        edLongName->setReadOnly(true);
        btnChoiceCompany->setEnabled(false);
    }
    const int province = ProvinceForPreview();
    TRideDesignation *designation = Designation();
    // Nothing is written here: the calendar reads the stored record FItemId itself.
    if (ReadOnly() || !designation) {
        frameCalendar->Prepare(QString::number(FItemId), province, std::nullopt, std::nullopt, 0, QDate(), QString());
        return;
    }
    // Must run before FTempDesignation is replaced, as its id is what tells which row to delete.
    DeletePreview();
    std::unique_ptr<TDatabaseItem> clone = designation->Clone();
    FTempDesignation.reset(static_cast<TRideDesignation *>(clone.release()));
    TRideDesignation &copy = *FTempDesignation;
    copy.SetdmMain(dmMain());
    // The cloned codes and links have to name the copy as their owner, not the designation being
    // edited.
    for (TDatabaseItem *code : *copy.Codes())
        code->SetOwner(&copy);
    for (TDatabaseItem *link : *copy.CalendarPeriods())
        link->SetOwner(&copy);
    // Must come before the ids are zeroed below: ApplyValues pairs the codes with FCodeCopies by
    // id.
    ApplyValues(copy);
    // Everything of the copy is new: what is marked for deletion simply is not there.
    for (TDatabaseItemList *list : {copy.Codes(), copy.CalendarPeriods()}) {
        // Backwards, so that a deletion does not shift the items still to be visited.
        for (int i = list->Count() - 1; i >= 0; --i)
            if (list->Items(i)->Deleted())
                list->Delete(i);
        for (TDatabaseItem *item : *list)
            item->SetId(0);
    }
    for (TDatabaseItem *item : *copy.Codes())
        item->SetIntegerProperty(TRideDesignationCode::intRideDesignation_ID, 0);
    for (TDatabaseItem *item : *copy.CalendarPeriods())
        item->SetIntegerProperty(TRideDesignationPeriodInDesignation::intRideDesignation_ID, 0);
    copy.SetId(0);
    // The copy does not keep the chosen company; the tag search below asks with the same -1.
    copy.SetCompany_ID(-1);
    if (TCompanyBase *company = copy.Company()) {
        company->Clear();
        company->SetId(-1);
    }
    try {
        // CheckTag answers true for a tag in use, so the first false ends the search; n = 7 is
        // tried as "007". When all 1000 are taken, or the check throws, the copy keeps the tag it
        // has.
        for (int n = 0; n <= 999; ++n) {
            const QString tag = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            if (!TRideDesignation::CheckTag(tag, 0, -1, dmMain())) {
                copy.SetDesignationTag(tag);
                break;
            }
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritory).noquote() << "Oznaczenie: symbol podglądu" << e.what();
    }
    // The preview can be opened before a name is typed; Validate, which demands one, is not called
    // here.
    if (copy.Name().isEmpty())
        copy.SetName(QUuid::createUuid().toString());
    // Id 0 marks the copy as not stored, so DeletePreview skips it; the calendar is then prepared
    // with "0".
    if (!copy.WriteToDatabase())
        copy.SetId(0);
    frameCalendar->Prepare(QString::number(copy.Id()), province, std::nullopt, std::nullopt, 0, QDate(), QString());
}

void TframeRideDesignation::LeavePreview()
{
    // ShowPreview locks nothing in a read-only window, so there is nothing to undo.
    if (ReadOnly())
        return;
    const TEditorColourScheme &scheme = EditorColourScheme();
    for (QWidget *control :
         {static_cast<QWidget *>(edTag), static_cast<QWidget *>(edShortName), static_cast<QWidget *>(edLongName)})
        SetControlColours(control, scheme.Required);
    edTag->setReadOnly(false);
    edShortName->setReadOnly(false);
    edLongName->setReadOnly(false);
    btnChoiceCompany->setEnabled(true);
}

void TframeRideDesignation::AfterSave()
{
    DeletePreview();
    // GetValuesFromInterface sets FWasChanged only for a designation that already had an id, so a
    // newly added one updates no task items.
    if (FWasChanged)
        (void)TRideDesignation::UpdateTaskItemsStatus(FItemId, dmMain());
}
