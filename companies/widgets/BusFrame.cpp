/*
 * Loads one vehicle into the controls of an editor, checks what was entered and writes it back.
 * DoPrepareInterface fills the pages from the vehicle kept in FBus and lets the rules of its type
 * decide which panels and tabs show; Validate and GetValuesFromInterface later read the same
 * controls. Rows of the service and document lists carry raw pointers to objects held by the
 * vehicle's collections, so the page actions change those objects at once and only mark deletions.
 * The stock service is kept out of the list and edited through two date pickers. A chosen parking
 * place is also written to the vehicle at once, not by GetValuesFromInterface.
 */
#include "companies/widgets/BusFrame.h"

#include "companies/model/BasicBusses.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusServiceFrame.h"
#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/ItemScreens.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/RoadPoint.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Index of the parking places in the positional parameter array, counted from zero.
constexpr int BusRoadPointsParam = 2;
// Category ID looked for in the combo box when the vehicle's own ID is below 1.
constexpr int BusTowingTypeDefault = 3;
// Sent to the server as CompanyDocumentType_ID to select the documents of the third list.
constexpr int BusFinancialSecurityType = 4;

// A zero or negative value counts as "no date" and gives an empty text, so an open end date shows
// as a blank cell.
QString BusDateText(TDateTime aValue, bool aWithTime)
{
    if (aValue.Value() <= 0)
        return QString();
    const QDateTime moment = aValue.ToQDateTime();
    return moment.toString(aWithTime ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("yyyy-MM-dd"));
}

// The whole part of the value is the day and the fraction the time, so 45000.75 becomes 45000,
// midnight of the same day. Date comparisons in this editor go through it so that the time of day
// can't decide them.
TDateTime BusDayOf(TDateTime aValue)
{
    return TDateTime(std::floor(aValue.Value()));
}

// Empty text, text that is no number and a number too large for int all give 0; " 42 " gives 42.
// Saving relies on this: a blank year or seat count is stored as 0, and loading shows 0 as blank
// again.
int BusNumberOf(const QString &aText)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The pointer was stored as void *, so T must be exactly the type that FillServiceRow or
// FillDocumentRow cast from; no check is made here. A null row, or a row without a stored pointer,
// gives null.
template <class T> T *BusRowItem(const QTreeWidgetItem *aRow)
{
    return aRow ? static_cast<T *>(aRow->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

// More than the known parameters are refused, while a shorter array is accepted. If the parking
// places are missing or the object is of another class, the data set stays null and
// ChooseRoadPoint returns without doing anything.
void TframeBus::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 7);
    FRoadPointType8DataSet = AParams.size() > BusRoadPointsParam
                                 ? dynamic_cast<TClientDataSet *>(AParams.at(BusRoadPointsParam).AsObject())
                                 : nullptr;
}

// The dates and the category combo box are left alone, because DoPrepareInterface sets them on
// each load.
void TframeBus::Clear()
{
    for (QLineEdit *edit :
         {edBusNumber, edBusRegistrationNumber, edVIN, edProductionYear, edBrandName, edModelName, edRoadPoint,
          edDispatcher, edTachgraph, edSitPlaceNo, edStandPlaceNo, edDMC, edID, edCompany_ID})
        edit->clear();
    mBrand->clear();
    edDescription->clear();
    edCurrentMilage->setValue(0.0);
    lviewServises->clear();
    lviewDocuments->clear();
    lviewFinancialSecurityDocuments->clear();
    // The pointer refers to a service of the vehicle shown before. Kept, it would make the next
    // save write its dates into that other vehicle's service.
    FBusService_Type1 = nullptr;
    // Going back to the first page also matters for loading: a tab page that isn't current is
    // hidden, and the isVisibleTo tests in DoPrepareInterface would then report its panels as
    // hidden.
    pcBus->setCurrentIndex(0);
}

// Works in a fixed order: clear, take over the vehicle, apply the type's rules to the panels, fill
// the fields and lists, then set read-only state and colours. An item that is not a TBasicBus
// leaves FBus null, and the editor comes up empty with type 0 rules.
void TframeBus::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    const TFillingControls filling(*this);
    // Must come before filling: the lists below are only appended to, and a zero year or seat
    // count is skipped, so values of the previous vehicle would otherwise remain.
    Clear();
    SetReadOnly(AReadOnly);
    fReadOnly = AReadOnly;
    SetDatabaseItem(DatabaseItem);
    FBus = dynamic_cast<TBasicBus *>(DatabaseItem);
    const int type = FBus ? FBus->BusType() : 0;

    const TDateTime milageDate = FBus ? FBus->CurrentMilageDate() : TDateTime();
    // Without a stored date the picker is set to the present moment but left unchecked;
    // GetValuesFromInterface then writes back an empty date, not the one set here.
    dtpCurrentMilageDate->SetDateTime(milageDate.Value() != 0 ? milageDate : Now());
    dtpCurrentMilageDate->SetChecked(milageDate.Value() != 0);

    // A failed read is only logged. The editor still opens, with whatever answers the rules object
    // gives in that state.
    try {
        static_cast<void>(fBusTypeXBusDoc->ReadFromDatabase(type));
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "vehicle type rules unreadable:" << e.what();
    }
    pBrand->setVisible(fBusTypeXBusDoc->IsBrandVisible());
    // The two make panels exclude each other. isVisibleTo(this) is used because isVisible() would
    // be false for every panel as long as the frame itself is not on screen.
    pBrandModel->setVisible(!pBrand->isVisibleTo(this));
    // Seat counts need both conditions: type 6 with the make memo hidden shows no seat panel,
    // though the category panel below still appears.
    pPlaceNo->setVisible(pBrand->isVisibleTo(this) && (type == 6 || type == 7));
    pTowningType->setVisible(type == 6);
    pTicketRegister->setVisible(fBusTypeXBusDoc->IsTicketRegisterVisible());
    pCombustionStd->setVisible(fBusTypeXBusDoc->IsCombustionStdVisible());
    pBusPC->setVisible(fBusTypeXBusDoc->IsBucPCVisible());
    pcBus->setTabVisible(1, fBusTypeXBusDoc->IsTabServiceVisible());
    pcBus->setTabVisible(2, fBusTypeXBusDoc->IsTabDocsVisible());

    if (FBus) {
        fVehicleType = type;
        edID->setText(QString::number(FBus->Id()));
        edCompany_ID->setText(QString::number(FBus->Company_ID()));
        edBusNumber->setText(FBus->BusNumber());
        edBusRegistrationNumber->setText(FBus->BusRegistrationNumber());
        mBrand->setPlainText(FBus->Brand());
        if (FBus->ProductionYear() > 0)
            edProductionYear->setText(QString::number(FBus->ProductionYear()));
        edCurrentMilage->setValue(BusMilageShown(FBus->CurrentMilage()));
        edRoadPoint->setText(FBus->RoadPoint()->Name());
        if (pPlaceNo->isVisibleTo(this)) {
            if (FBus->SitPlaceNo() != 0)
                edSitPlaceNo->setText(QString::number(FBus->SitPlaceNo()));
            if (FBus->StandPlaceNo() != 0)
                edStandPlaceNo->setText(QString::number(FBus->StandPlaceNo()));
            edDMC->setText(FBus->DMC());
        }
        edTachgraph->setText(FBus->Tachgraph());
        edDispatcher->setText(FBus->Dispatcher());
        edDescription->setPlainText(FBus->Description());
        edVIN->setText(FBus->VIN());

        for (int i = 0; i < FBus->BusServices()->Count(); ++i) {
            TBusService *service = FBus->BusServices()->Service(i);
            // Deleted entries stay in the collection with their mark, so they have to be skipped
            // on every load or they would reappear in the list.
            if (service->Deleted())
                continue;
            // The stock service goes to the date pickers instead of the list. If the collection
            // holds several that are not deleted, the last one is used.
            if (service->BusServiceType_ID() == TBusService::StockServiceType) {
                FBusService_Type1 = service;
                continue;
            }
            FillServiceRow(new QTreeWidgetItem(lviewServises), service);
        }
        for (int i = 0; i < FBus->BusDocuments()->Count(); ++i)
            if (!FBus->Document(i)->Deleted())
                FillDocumentRow(new QTreeWidgetItem(lviewDocuments), FBus->Document(i));
        ReadFinancialSecurityDocuments();
    }

    const TDateTime today = BusDayOf(Now());
    // An end date above zero means the vehicle was taken off stock and checks the picker.
    // Otherwise the picker is preset to today but unchecked, so ticking it starts from a sensible
    // day.
    if (FBusService_Type1) {
        dtpDate->SetDateTime(BusDayOf(FBusService_Type1->Date()));
        const bool removed = FBusService_Type1->ValidTo().Value() > 0;
        dtpValidTo->SetDateTime(removed ? BusDayOf(FBusService_Type1->ValidTo()) : today);
        dtpValidTo->SetChecked(removed);
    } else {
        dtpDate->SetDateTime(today);
        dtpValidTo->SetDateTime(today);
        dtpValidTo->SetChecked(false);
    }

    if (pTowningType->isVisibleTo(this)) {
        // A vehicle with category 0 looks for ID 3. If no entry has the wanted ID the first one is
        // selected, and with an empty combo box the index is -1, which GetValuesFromInterface
        // treats as "leave the category alone".
        const int wanted = FBus && FBus->BusTowingType_ID() >= 1 ? FBus->BusTowingType_ID() : BusTowingTypeDefault;
        int index = cbTowingType->count() > 0 ? 0 : -1;
        for (int i = 0; i < cbTowingType->count(); ++i)
            if (static_cast<const TBasicParam *>(cbTowingType->itemData(i).value<void *>())->Id() == wanted)
                index = i;
        cbTowingType->setCurrentIndex(index);
    }

    // Selecting a row comes before UpdateServiceButtons, which enables the buttons from the
    // current selection.
    if (lviewServises->topLevelItemCount() > 0)
        lviewServises->setCurrentItem(lviewServises->topLevelItem(0));
    UpdateServiceButtons();
    tbServiceAdd->setEnabled(!AReadOnly);
    UpdateDocumentActions();

    const TEditorColourScheme &scheme = EditorColourScheme();
    // These two fields are read-only in both modes, so they get the read-only colours even while
    // the vehicle is being edited.
    for (QLineEdit *edit : {edBrandName, edModelName}) {
        edit->setReadOnly(true);
        SetControlColours(edit, scheme.Pair(true));
    }
    for (QWidget *control :
         {static_cast<QWidget *>(lviewServises), static_cast<QWidget *>(lviewDocuments),
          static_cast<QWidget *>(lviewFinancialSecurityDocuments), static_cast<QWidget *>(edRoadPoint)})
        SetControlColours(control, scheme.Pair(AReadOnly));
    for (QLineEdit *edit : {edBusNumber, edBusRegistrationNumber, edProductionYear, edTachgraph, edDispatcher,
                            edSitPlaceNo, edStandPlaceNo, edDMC, edVIN}) {
        edit->setReadOnly(AReadOnly);
        SetControlColours(edit, scheme.Pair(AReadOnly));
    }
    for (QPlainTextEdit *memo : {edDescription, mBrand}) {
        memo->setReadOnly(AReadOnly);
        SetControlColours(memo, scheme.Pair(AReadOnly));
    }
    edCurrentMilage->setReadOnly(AReadOnly);
    SetControlColours(edCurrentMilage, scheme.Pair(AReadOnly));
    for (QWidget *control : {static_cast<QWidget *>(dtpCurrentMilageDate), static_cast<QWidget *>(dtpDate),
                             static_cast<QWidget *>(dtpValidTo), static_cast<QWidget *>(cbTowingType)})
        control->setEnabled(!AReadOnly);
    UpdateRoadPointButtons();
    // Has to run after the general colouring above, which would otherwise replace the colours of
    // the required fields.
    if (!AReadOnly)
        for (QWidget *control : {static_cast<QWidget *>(cbTowingType), static_cast<QWidget *>(mBrand),
                                 static_cast<QWidget *>(edBusRegistrationNumber)})
            SetControlColours(control, scheme.Required);
}

// Choosing depends only on the read-only state. The other three buttons also need an item screen
// for the parking place, and editing or showing needs a place that has a name. It is called again
// after a new place is chosen, since the name may have changed.
void TframeBus::UpdateRoadPointButtons()
{
    btRoadPointChoice->setEnabled(!fReadOnly);
    // The parking places have no editor of their own yet: adding and opening one is not offered.
    bool hasEditor = false;
    if (FBus)
        hasEditor = static_cast<bool>(FindItemScreens(*FBus->RoadPoint()));
    const bool named = FBus && !FBus->RoadPoint()->Name().isEmpty();
    btRoadPointAdd->setEnabled(hasEditor && !fReadOnly);
    btRoadPointEdit->setEnabled(hasEditor && named && !fReadOnly);
    btRoadPointShow->setEnabled(hasEditor && named);
    for (QToolButton *button : {btRoadPointAdd, btRoadPointEdit, btRoadPointShow})
        button->setToolTip(hasEditor ? QString() : NoRoadPointEditorHint);
}

// Fills a list for viewing only: its rows carry no object pointer and no action uses them. The
// documents belong to the vehicle's company, not to the vehicle. Rows are appended, so the list
// has to be cleared first, and a failure is logged without stopping the load.
void TframeBus::ReadFinancialSecurityDocuments()
{
    if (!FBus)
        return;
    try {
        const TDataModuleRef module = RequireDataModule(dmMain());
        const QString params = StoredProcParamText(
            {{QStringLiteral("Company_ID"), QString::number(FBus->Company_ID())},
             {QStringLiteral("CompanyDocumentType_ID"), QString::number(BusFinancialSecurityType)}});
        if (!module.StoredProcOpen(DboSchema, QStringLiteral("ADMIN_CompanyDocument_GetAllByType"), params,
                                   GeneralDataSetTag, true))
            return;
        // The result set is opened under a shared tag, so it must be closed on every way out,
        // including an exception while reading rows. The guard is declared after the module and
        // therefore runs while the module reference still exists.
        const auto close = qScopeGuard([&module] { module.StoredProcClose(GeneralDataSetTag); });
        TClientDataSet *rows = module.CustomDataSet(GeneralDataSetTag);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            auto *row = new QTreeWidgetItem(lviewFinancialSecurityDocuments);
            row->setText(0, BusDateText(rows->FieldByName(QStringLiteral("Date")).AsDateTime(), false));
            row->setText(1, BusDateText(rows->FieldByName(QStringLiteral("ValidTo")).AsDateTime(), false));
            row->setText(2, rows->FieldByName(QStringLiteral("Description")).AsString());
        }
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "financial-security documents unreadable:" << e.what();
    }
}

// Serves both new rows and the refresh after an edit, so it sets every column again. The row only
// points to the service; deleting the row does not free it.
void TframeBus::FillServiceRow(QTreeWidgetItem *aRow, TBusService *aService) const
{
    aRow->setText(0, BusDateText(aService->Date(), true));
    aRow->setText(1, BusDateText(aService->ValidTo(), true));
    aRow->setText(2, aService->BusServiceType()->Name());
    aRow->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(aService)));
}

void TframeBus::FillDocumentRow(QTreeWidgetItem *aRow, TBusDocument *aDocument) const
{
    // An empty icon is set when there are no attachments, so that a refresh after editing removes
    // an icon shown before.
    aRow->setIcon(0, aDocument->FileAttachmentCount() > 0 ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon());
    aRow->setText(0, BusDateText(aDocument->Date(), false));
    aRow->setText(1, BusDateText(aDocument->ValidTo(), false));
    aRow->setText(2, aDocument->BusDocumentActionType()->Name());
    aRow->setText(3, aDocument->Description());
    aRow->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(aDocument)));
}

// Goes by the current row, not by the selection; null means that there is no row to act on.
TBusService *TframeBus::SelectedService() const
{
    return BusRowItem<TBusService>(lviewServises->currentItem());
}

TBusDocument *TframeBus::SelectedDocument() const
{
    return BusRowItem<TBusDocument>(lviewDocuments->currentItem());
}

// Showing is allowed in read-only mode, changing is not. A row can be current without being
// selected, so both are tested.
void TframeBus::UpdateServiceButtons()
{
    const bool selected = lviewServises->currentItem() && lviewServises->currentItem()->isSelected();
    tbServiceDelete->setEnabled(selected && !fReadOnly);
    tbServiceEdit->setEnabled(selected && !fReadOnly);
    tbServiceShow->setEnabled(selected);
}

// Sets the state on the actions, and the tool buttons follow, as each has its action as default
// action.
void TframeBus::UpdateDocumentActions()
{
    const bool selected = lviewDocuments->currentItem() && lviewDocuments->currentItem()->isSelected();
    actAdd->setEnabled(!fReadOnly);
    actEdit->setEnabled(!fReadOnly && selected);
    actDelete->setEnabled(!fReadOnly && selected);
    actProperties->setEnabled(selected);
}

// Runs on each change of the mileage value. A missing date, or one in the past, moves to the
// present moment, as the new reading was entered now; a checked date lying in the future is kept.
void TframeBus::MilageChanged()
{
    // AddService sets the mileage together with the date of the service, and that date must not be
    // replaced by the present moment.
    if (fChangingMilage)
        return;
    const TDateTime now = Now();
    if (!dtpCurrentMilageDate->Checked() || dtpCurrentMilageDate->DateTime().Value() < now.Value()) {
        dtpCurrentMilageDate->SetDateTime(now);
        dtpCurrentMilageDate->SetChecked(true);
    }
}

// The new service belongs to the local pointer until the dialog is accepted, so cancelling
// discards it and leaves the vehicle untouched. Afterwards the vehicle's collection owns it and
// the row refers to it.
void TframeBus::AddService()
{
    if (!FBus)
        return;
    std::unique_ptr<TBusService> service = Create<TBusService>(static_cast<TDatabaseItem *>(FBus));
    // The dialog starts from the mileage now in the field, even if that has not been saved yet,
    // converted from the shown to the stored form.
    service->SetCurrentMilage(BusMilageFromShown(edCurrentMilage->value()));
    TfrmBusService window(this);
    window.setWindowTitle(QStringLiteral("Dodanie..."));
    window.Initialize(service.get(), FBusServiceTypeList.get(), false);
    if (window.exec() != QDialog::Accepted)
        return;
    service->Assign(window.BusService());
    service->SetOwner(FBus);
    // Taken before the move, because the unique_ptr is null afterwards while the object is still
    // needed for the mileage and the row.
    TBusService *added = service.get();
    FBus->BusServices()->Add(std::move(service));
    // A higher reading in the service updates the vehicle, but only if it isn't older than the
    // reading shown. With 1000 in the field dated 1 May, a service of 1200 dated 3 May sets both
    // fields; the same service dated 28 April changes neither.
    if (added->CurrentMilage() > BusMilageFromShown(edCurrentMilage->value())) {
        fChangingMilage = true;
        // Clears the flag even if a call below throws; left set, it would stop later manual
        // changes from updating the date.
        const auto done = qScopeGuard([this] { fChangingMilage = false; });
        if (dtpCurrentMilageDate->DateTime().Value() <= added->Date().Value()) {
            dtpCurrentMilageDate->SetDateTime(added->Date());
            dtpCurrentMilageDate->SetChecked(true);
            edCurrentMilage->setValue(BusMilageShown(added->CurrentMilage()));
        }
    }
    auto *row = new QTreeWidgetItem(lviewServises);
    FillServiceRow(row, added);
    lviewServises->setCurrentItem(row);
    UpdateServiceButtons();
}

// One dialog serves both viewing and editing. Values are copied back only after an accepted edit,
// so cancelling or merely viewing leaves the service as it was. Unlike AddService, it does not
// touch the vehicle's mileage.
void TframeBus::EditService(bool aReadOnly)
{
    TBusService *service = SelectedService();
    if (!service)
        return;
    TfrmBusService window(this);
    window.setWindowTitle(aReadOnly ? QStringLiteral("Właściwości...") : QStringLiteral("Edycja..."));
    window.Initialize(service, FBusServiceTypeList.get(), aReadOnly);
    if (window.exec() != QDialog::Accepted || aReadOnly)
        return;
    service->Assign(window.BusService());
    // The mark is set explicitly after copying, so that the service counts as changed whatever
    // state Assign carried over.
    service->SetChanged(true);
    FillServiceRow(lviewServises->currentItem(), service);
}

// The service is marked and stays in the vehicle's collection; only its row is destroyed. The
// first remaining row then becomes current, so several entries can be deleted in succession.
void TframeBus::DeleteService()
{
    TBusService *service = SelectedService();
    if (!service || !AskYesNo(DeleteQuestion))
        return;
    service->SetDeleted(true);
    delete lviewServises->currentItem();
    if (lviewServises->topLevelItemCount() > 0)
        lviewServises->setCurrentItem(lviewServises->topLevelItem(0));
    UpdateServiceButtons();
}

// The tag selects the action: 1 adds, 2 edits, 3 deletes and 4 shows properties, matching the
// numbers given in BuildDocumentsPage. Other tags change nothing but still refresh the actions.
void TframeBus::DocumentAction(int aTag)
{
    if (!FBus)
        return;
    // The type's rules travel as a plain object pointer; this frame keeps ownership, so the calls
    // below must not free it.
    const TVariantArray params{Variant(false), Variant(static_cast<TObject *>(fBusTypeXBusDoc.get()))};
    switch (aTag) {
    case 1: {
        std::unique_ptr<TBusDocument> document = Create<TBusDocument>(static_cast<TDatabaseItem *>(FBus));
        document->Init();
        // When the insert is not confirmed, the unique_ptr frees the new document before it
        // reaches the vehicle.
        if (!document->UserInsert(params, -1, -1))
            return;
        document->SetOwner(FBus);
        // Keeps access to the document for its row after ownership has moved into the collection.
        TBusDocument *added = document.get();
        FBus->BusDocuments()->Add(std::move(document));
        auto *row = new QTreeWidgetItem(lviewDocuments);
        FillDocumentRow(row, added);
        lviewDocuments->setCurrentItem(row);
        break;
    }
    case 2:
        if (TBusDocument *document = SelectedDocument(); document && document->UserEdit(params, -1, -1))
            FillDocumentRow(lviewDocuments->currentItem(), document);
        break;
    case 3:
        if (TBusDocument *document = SelectedDocument(); document && AskYesNo(DeleteQuestion)) {
            document->SetDeleted(true);
            delete lviewDocuments->currentItem();
        }
        break;
    case 4:
        if (TBusDocument *document = SelectedDocument())
            document->UserShowProperty(params, -1, -1);
        break;
    default:
        break;
    }
    UpdateDocumentActions();
}

// Nothing happens without a vehicle, a parking place data set or a data module. The place reaches
// the vehicle only if the user confirms one and the server returns its data.
void TframeBus::ChooseRoadPoint()
{
    TdmMain *module = dmMain() ? dmMain() : GlobaldmMain();
    if (!FBus || !FRoadPointType8DataSet || !module)
        return;
    // Closed first so that the list is read anew and not left over from an earlier use. The guard
    // closes it again on every return below, cancelling included.
    module->DataSetClose(FRoadPointType8DataSet);
    const auto closeAtEnd = qScopeGuard([module, this] { module->DataSetClose(FRoadPointType8DataSet); });
    if (!module->DataSetOpen(FRoadPointType8DataSet, QString(), true))
        return;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz miejsce postoju"));
    TStringList fields;
    AddChoiceFields(fields, {"Name=Nazwa"});
    form.Initialize(FRoadPointType8DataSet, &fields, QStringLiteral("Miejsca postoju"), nullptr, {}, false, false,
                    nullptr, true, true);
    // Puts the list on the present parking place, so the user starts from it.
    LocateChoiceId(FRoadPointType8DataSet, FBus->RoadPoint_ID());
    int id = FBus->RoadPoint_ID();
    if (form.Execute() != QDialog::Accepted || !ChosenChoiceId(form, id))
        return;
    // A point the server did not answer is not taken: the vehicle keeps the one it has, and
    // its save never writes a cleared point over the stored one.
    if (!FBus->RoadPoint()->ReadStoredFromDatabase(id)) {
        UserMessages().ShowError(RoadPointUnreadMessage);
        return;
    }
    // The ID is set only after the read succeeded, so the ID and the loaded place data stay in
    // step.
    FBus->SetRoadPoint_ID(id);
    edRoadPoint->setText(FBus->RoadPoint()->Name());
    // The field is read-only and filled from code, so the change is reported by hand.
    ControlChanged(edRoadPoint);
    UpdateRoadPointButtons();
}

// Writes the controls into the given vehicle, which may be another object than FBus. It does no
// checking of its own, so Validate belongs before it. Any item that is not a TBasicBus is ignored.
void TframeBus::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *bus = dynamic_cast<TBasicBus *>(DatabaseItem);
    if (!bus)
        return;
    bus->SetBusNumber(edBusNumber->text().trimmed());
    // Upper-cased again here, because the conversion while typing does not cover text set from
    // code.
    bus->SetBusRegistrationNumber(edBusRegistrationNumber->text().trimmed().toUpper());
    bus->SetBrand(mBrand->toPlainText());
    bus->SetProductionYear(BusNumberOf(edProductionYear->text()));
    bus->SetCurrentMilage(BusMilageFromShown(edCurrentMilage->value()));
    bus->SetTachgraph(edTachgraph->text());
    bus->SetDispatcher(edDispatcher->text());
    bus->SetDescription(edDescription->toPlainText());
    bus->SetVIN(edVIN->text().trimmed().toUpper());
    bus->SetBusType(fVehicleType);
    bus->SetCurrentMilageDate(dtpCurrentMilageDate->Checked() ? dtpCurrentMilageDate->DateTime() : TDateTime());
    // Hidden seat fields were never filled by the load, so writing them would replace stored
    // counts with 0.
    if (pPlaceNo->isVisibleTo(this)) {
        bus->SetSitPlaceNo(BusNumberOf(edSitPlaceNo->text()));
        bus->SetStandPlaceNo(BusNumberOf(edStandPlaceNo->text()));
        bus->SetDMC(edDMC->text());
    }
    // The remembered stock service belongs to FBus. For any other vehicle a new one is created, so
    // that its dates don't end up in the wrong vehicle.
    TBusService *stock = bus == FBus ? FBusService_Type1 : nullptr;
    if (!stock) {
        std::unique_ptr<TBusService> created = Create<TBusService>(static_cast<TDatabaseItem *>(bus));
        created->SetBus_ID(bus->Id());
        created->SetBusServiceType_ID(TBusService::StockServiceType);
        // Takes the full type entry from the dictionary if it is found; otherwise the type object
        // gets at least its ID.
        if (TBasicParam *type = FindBasicParam(TBusService::StockServiceType, bpkBusServiceType))
            created->BusServiceType()->Assign(type);
        else
            created->BusServiceType()->SetId(TBusService::StockServiceType);
        stock = created.get();
        bus->BusServices()->Add(std::move(created));
        // Remembered so that a second save of the same vehicle updates this service instead of
        // adding another.
        if (bus == FBus)
            FBusService_Type1 = stock;
    }
    stock->SetDate(BusDayOf(dtpDate->DateTime()));
    // An unchecked picker stores an empty date, which the next load reads as "still on stock".
    stock->SetValidTo(dtpValidTo->Checked() ? BusDayOf(dtpValidTo->DateTime()) : TDateTime());
    stock->SetChanged(true);
    if (pTowningType->isVisibleTo(this) && cbTowingType->currentIndex() >= 0)
        bus->SetBusTowingType_ID(
            static_cast<const TBasicParam *>(cbTowingType->itemData(cbTowingType->currentIndex()).value<void *>())
                ->Id());
    bus->SetChanged(true);
}

// Asks the server whether the side number is free among vehicles of the type for the stock period
// entered. An empty number and types 5 to 8 pass without a query. Only the answer "0" is accepted;
// anything else marks the field.
bool TframeBus::UniqueSideNumber()
{
    const QString number = edBusNumber->text().trimmed();
    if (number.isEmpty() || (fVehicleType >= 5 && fVehicleType <= 8))
        return true;
    const QString params = StoredProcParamText(
        {{QStringLiteral("ID"), QString::number(FBus ? FBus->Id() : 0)},
         {QStringLiteral("Type"), QString::number(fVehicleType)},
         {QStringLiteral("BusNumber"), number},
         {QStringLiteral("Date"), TAutoDBTransActions::SQLFormatDateTime(BusDayOf(dtpDate->DateTime()))},
         {QStringLiteral("ValidTo"), dtpValidTo->Checked()
                                         ? TAutoDBTransActions::SQLFormatDateTime(BusDayOf(dtpValidTo->DateTime()))
                                         : QString()}});
    const QString answer =
        RequireDataModule(dmMain()).StoredFunc(DboSchema, QStringLiteral("MAT_Bus_BusNumber_Unique"), params);
    if (answer.trimmed() == QLatin1String("0"))
        return true;
    // Replaces the text about an empty field for this failure; Validate puts that text back at the
    // start of its next run.
    fErrors.SetFrameMessage(edBusNumber, QStringLiteral("Nr boczny|Nr musi być unikatowy.|0"));
    fErrors.SetFrameVisible(edBusNumber, true);
    return false;
}

// An empty number is refused without asking the server. A duplicate is only a warning: a positive
// answer brings up a question, and the number is refused if the user says no. Each failure sets
// its own message, since both share one error frame.
bool TframeBus::AcceptedRegistrationNumber()
{
    const QString number = edBusRegistrationNumber->text().trimmed().toUpper();
    if (number.isEmpty()) {
        fErrors.SetFrameMessage(edBusRegistrationNumber, QStringLiteral("Nr rejestracyjny|Pole nie może być puste.|0"));
        fErrors.SetFrameVisible(edBusRegistrationNumber, true);
        return false;
    }
    const QString answer = RequireDataModule(dmMain()).StoredFunc(
        DboSchema, QStringLiteral("MAT_BusRegistrationNumberUniqe"),
        StoredProcParamText({{QStringLiteral("Type_id"), QString::number(fVehicleType)},
                             {QStringLiteral("RegNr"), number},
                             {QStringLiteral("BusId"), QString::number(FBus ? FBus->Id() : 0)}}));
    // The order matters: the question appears only if the first test fails, that is, when the
    // server reports a duplicate.
    if (BusNumberOf(answer) <= 0 || AskYesNo(QStringLiteral("Istnieje już pojazd o nr. rej. ") + number +
                                             QStringLiteral(".\r\nCzy chcesz zapisać zmiany?")))
        return true;
    fErrors.SetFrameMessage(edBusRegistrationNumber, QStringLiteral("Nr rejestracyjny|Nr musi być unikatowy.|0"));
    fErrors.SetFrameVisible(edBusRegistrationNumber, true);
    return false;
}

// Works like the registration number check, but an empty VIN is not refused here; it goes to the
// server like any other. The error text never varies, so the one set in the constructor is enough.
bool TframeBus::AcceptedVIN()
{
    const QString vin = edVIN->text().trimmed().toUpper();
    const QString answer = RequireDataModule(dmMain()).StoredFunc(
        DboSchema, QStringLiteral("MAT_BusVINUniqe"),
        StoredProcParamText({{QStringLiteral("Type_id"), QString::number(fVehicleType)},
                             {QStringLiteral("VIN"), vin},
                             {QStringLiteral("BusId"), QString::number(FBus ? FBus->Id() : 0)}}));
    if (BusNumberOf(answer) <= 0 || AskYesNo(QStringLiteral("Istnieje już pojazd o nr. VIN ") + vin +
                                             QStringLiteral(".\r\nCzy chcesz zapisać zmiany?")))
        return true;
    fErrors.SetFrameVisible(edVIN, true);
    return false;
}

// Local checks run first and mark all their errors together. The server checks follow one at a
// time, each only if everything before it passed, so the user isn't asked about duplicates in a
// form that will be refused anyway.
bool TframeBus::Validate()
{
    fErrors.HideAllErrorFrames();
    fErrors.SetFrameMessage(edBusNumber, QStringLiteral("Nr boczny|Pole nie może być puste.|0"));
    bool result = true;
    // The make and model fields are never filled: only the memo, where it shows, is required.
    if (pBrand->isVisibleTo(this) && mBrand->toPlainText().trimmed().isEmpty()) {
        fErrors.SetFrameVisible(mBrand, true);
        result = false;
    }
    // Days are compared without their time, so taking a vehicle off stock on the day it was
    // received is accepted, while the day before is refused.
    if (dtpValidTo->Checked() && (dtpValidTo->DateTime().Value() <= 0 ||
                                  BusDayOf(dtpValidTo->DateTime()).Value() < BusDayOf(dtpDate->DateTime()).Value())) {
        fErrors.SetFrameVisible(dtpValidTo, true);
        result = false;
    }
    try {
        result = result && UniqueSideNumber();
        result = result && AcceptedRegistrationNumber();
        // An Exception from a server call is shown and counts as a failed check, so a vehicle
        // whose numbers could not be checked is not accepted.
        result = result && AcceptedVIN();
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        result = false;
    }
    if (!result)
        fErrors.SetFocusOnFirstError();
    return result;
}

bool TframeBus::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == edBusNumber && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        // The modifiers must match exactly, so Ctrl+Shift+F12 works and the same keys with Alt do
        // not. It shows the fourth tab with the IDs, which DoPrepareInterface doesn't hide again.
        if (key->key() == Qt::Key_F12 && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            pcBus->setTabVisible(3, true);
            return true;
        }
    }
    return TframeBaseEditor::eventFilter(aWatched, aEvent);
}
