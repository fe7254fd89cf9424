/*
 * Runs the desk page that shows residents, groups, cards, reductions, devices, reports and
 * companies, with one pager and, for the plain lists, one grid. An action name is turned into a
 * view; ShowView then takes off the previous view's hooks with TearDown, fills the filter, picks
 * the record prototype and the paging driver, sets up the grid and asks the pager for the first
 * rows. Toolbar handlers read the selected row through CurrentRow and check again whether the
 * action is allowed. In the card view a recognised card becomes a grid search, and the reader is
 * paused around inserts and edits.
 */
#include "residents/widgets/desk/CitizenCardFrame.h"

#include "cards/model/DBClassesEmCards.h"
#include "cards/model/DBClassesFarePriceReduction.h"
#include "cards/model/FarePriceReduction.h"
#include "cards/model/EmCard.h"
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/FarePriceReductionNumberingFrame.h"
#include "cards/widgets/EmCardsPagination.h"
#include "cards/widgets/FarePriceReductionPagination.h"
#include "residents/widgets/desk/CardExtendEditorForm.h"
#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/widgets/BusPCPagination.h"
#include "companies/widgets/CompanyFrame.h"
#include "core/app/MainDM.h"
#include "core/config/VQParams.h"
#include "core/lpc/LPCVQUrlAddressParameters.h"
#include "companies/model/Companies.h"
#include "core/rest/ServerContext.h"
#include "core/users/Users.h"
#include "core/util/UserMessages.h"
#include "core/util/VQPrivilagesUtil.h"
#include "core/app/Globals.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/DBClassesPerson.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroups.h"
#include "residents/widgets/CitizenPagination.h"
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"
#include "residents/widgets/desk/PendingPagination.h"
#include "residents/widgets/desk/RegistrationFormPrint.h"
#include "residents/widgets/editor/DBClassesPersonHelper.h"
#include "residents/widgets/groups/PersonGroupsPagination.h"
#include "ui/editors/EditorMainWindow.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/IconTable.h"
#include "platform/strings/StringList.h"
#include "core/widgets/InterfaceFont.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The sheet gets an empty vertical layout, which the constructor and MovePagerTo later reach
// through layout() to add their widgets.
QWidget *NewSheet(QStackedWidget *aSheets, const QString &aName)
{
    auto *sheet = new QWidget(aSheets);
    sheet->setObjectName(aName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    aSheets->addWidget(sheet);
    return sheet;
}

// The web portal's address is set; any failure to read it counts as not set.
bool PortalAddressSet()
{
    try {
        return !CreateUrlAddressParameters()->UrlAddressParam().trimmed().isEmpty();
    } catch (...) {
        return false;
    }
}

// No data set, a missing column and a NULL value all give an empty text. Callers can thus pass the
// result of RowData without testing it for null.
QString Text(const TClientDataSet *aData, const char *aField)
{
    const TField *field = aData ? aData->FindField(QLatin1String(aField)) : nullptr;
    return field && !field->IsNull() ? field->AsString() : QString();
}

// Zero stands for no data set, a missing column or NULL, and the callers treat an id of zero as no
// record.
int Integer(const TClientDataSet *aData, const char *aField)
{
    const TField *field = aData ? aData->FindField(QLatin1String(aField)) : nullptr;
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

} // namespace

// The frames and prototypes are built once and reused by the views, so switching views only
// rebinds them. The page starts on the sheet that asks for a list to be chosen; nothing is queried
// for a list until ShowView runs.
TframeCitizenCard::TframeCitizenCard(QWidget *aParent, TdmMain &aModule, const TWinSCardFunctions &aWinSCard)
    : QWidget(aParent), FdmMain(aModule)
{
    setObjectName(QStringLiteral("frameCitizenCardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    pcCitizenCard = new QStackedWidget(this);
    pcCitizenCard->setObjectName(QStringLiteral("pcCitizenCard"));
    layout->addWidget(pcCitizenCard);
    tsGlossaryBase = NewSheet(pcCitizenCard, QStringLiteral("tsGlossaryBase"));
    tsInit = NewSheet(pcCitizenCard, QStringLiteral("tsInit"));
    tsReductionNumbering = NewSheet(pcCitizenCard, QStringLiteral("tsReductionNumbering"));
    tsCompany = NewSheet(pcCitizenCard, QStringLiteral("tsCompany"));

    pStart = new QLabel(QStringLiteral("wybierz słownik..."), tsInit);
    pStart->setObjectName(QStringLiteral("pStart"));
    pStart->setFixedHeight(41);
    QFont font = InterfaceFont();
    font.setItalic(true);
    font.setPixelSize(16);
    pStart->setFont(font);
    tsInit->layout()->addWidget(pStart);
    // The cast holds because NewSheet gives its sheets a QVBoxLayout; the stretch keeps the label
    // at the top.
    static_cast<QVBoxLayout *>(tsInit->layout())->addStretch(1);
    pcCitizenCard->setCurrentWidget(tsInit);

    frameGlossaryBase = new TframeGlossaryBase(tsGlossaryBase);
    frameGlossaryBase->setObjectName(QStringLiteral("frameGlossaryBase"));
    // The spare button is the resident view's applicant button here, nothing else.
    QObject::disconnect(frameGlossaryBase->tbtnCurrency, &QToolButton::clicked, frameGlossaryBase, nullptr);
    tsGlossaryBase->layout()->addWidget(frameGlossaryBase);
    frameCompany = new TframeCompany(tsCompany);
    frameCompany->setObjectName(QStringLiteral("frameCompany"));
    frameCompany->SetdmMain(&FdmMain);
    tsCompany->layout()->addWidget(frameCompany);
    fPagination = new TframePagination(tsGlossaryBase);
    fPagination->setObjectName(QStringLiteral("fPagination"));
    tsGlossaryBase->layout()->addWidget(fPagination);
    fPagination->hide();
    // The reader frame has no parent widget and is owned by the smart pointer alone. It stays
    // hidden: the page uses its recognition of cards, not its controls.
    frameSmartReader = std::make_unique<TFrameEmCardReaderChoice>(nullptr, aWinSCard);
    frameSmartReader->setObjectName(QStringLiteral("frameSmartReader"));
    frameSmartReader->hide();
    frameFarePriceReductionNumbering = new TframeFarePriceReductionNumbering(tsReductionNumbering, &FdmMain);
    tsReductionNumbering->layout()->addWidget(frameFarePriceReductionNumbering);

    // Read once here, so the value stays the same for the life of the page. It decides whether the
    // message button exists and so which place the erasure button gets.
    fCanSendEMails = PortalAddressSet();
    FCitizen = TPerson::CreateWithType(ResidentType);
    FCitizen->SetdmMain(&FdmMain);
    int companyId = 0;
    try {
        companyId = TCustomCompany::IdFromCompanyCode(CompanyCode(), &FdmMain, 0);
    } catch (const std::exception &) {
        // The server's failure was reported; new residents then name no company.
        companyId = 0;
    }
    // Both company ids of the prototype get the same value, zero when the company code could not
    // be resolved.
    FCitizen->SetIntegerProperty(TPerson::intCompany_ID, companyId);
    FCitizen->SetIntegerProperty(TPerson::intCompanyGov_ID, companyId);
    FCitizenGroupType = Create<PersonGroups::TPersonGroupType>();
    FCitizenGroupType->SetdmMain(&FdmMain);
    FCitizenGroup = Create<PersonGroups::TPersonGroup>();
    FCitizenGroup->SetdmMain(&FdmMain);
    FEmCard = Create<TEmCard>();
    FEmCard->SetdmMain(&FdmMain);
    FReductionAct = Create<TFarePriceReduction>();
    FReductionAct->SetdmMain(&FdmMain);
    // The group id set on the prototype is what tells the two reduction views apart: both use the
    // same record class, with group 1 here and group 5 for the commercial one.
    FReductionAct->ReductionGroup()->SetId(1);
    FReductionCommercial = Create<TFarePriceReduction>();
    FReductionCommercial->SetdmMain(&FdmMain);
    FReductionCommercial->ReductionGroup()->SetId(5);
    FReductionGroup = Create<TFarePriceReductionGroup>();
    FReductionGroup->SetdmMain(&FdmMain);
    FBusPC = Create<TBusPCCityCard>();
    FBusPC->SetdmMain(&FdmMain);
    FBusPCGroup = Create<TBusPCGroup>();
    FBusPCGroup->SetdmMain(&FdmMain);
    // The report definitions come with the reports' domain, which registers their list by name.
    if (const TNamedList reports = Screens().NamedList(DeskReportsList); reports.Prototype)
        FReports = reports.Prototype();
    // The dialogs are kept as replaceable functions, and the click handlers call them only when
    // they are set. The erasure questions and messages do not go through them.
    Dialogs.ExtendValidity = &TFormCardExtendEditor::Execute;
    Dialogs.ApplicantManagement = [](int aId, TdmMain &aModule) {
        return TformApplicantManagment::ShowMe(aId, &aModule) == TformApplicantManagment::mrApplicantCreated;
    };
    Dialogs.SendMessage = [](TPerson &aPerson, TdmMain &) { (void)ShowSendMessageToCitizen(aPerson, false); };
    InstallRegistrationFormPrinting(*this);
}

TframeCitizenCard::~TframeCitizenCard()
{
    // The reader's poll and the drivers' links to the grid end before the frames go.
    frameSmartReader->SetDisableCardRecognization(true);
    frameSmartReader->SetOnCardRecognized({});
    TearDown();
    FDrivers.clear();
}

// False for an action name that stands for no desk view; nothing on the page is touched then.
// Otherwise the result is that of ShowView.
bool TframeCitizenCard::ShowDeskView(const QString &aActionName, QAction *aAction)
{
    const std::optional<TDeskView> view = DeskViewOfAction(aActionName);
    if (!view)
        return false;
    return ShowView(*view, DataSetOf(*view), aAction);
}

TClientDataSet *TframeCitizenCard::DataSetOf(TDeskView aView) const
{
    switch (aView) {
    case TDeskView::Citizens:
        return FdmMain.cdsStoredProcCitizens;
    case TDeskView::PersonGroupTypes:
        return FdmMain.cdsStoredProcPersonGroupType;
    case TDeskView::PersonGroups:
        return FdmMain.cdsStoredProcPersonGroup;
    case TDeskView::BusPC:
        return FdmMain.cdsStoredProcBusPC;
    case TDeskView::BusPCGroups:
        return FdmMain.cdsStoredProcBusPCGroup;
    case TDeskView::Cards:
        return FdmMain.cdsStoredProcEmCard;
    case TDeskView::ReductionGroups:
        return FdmMain.cdsStoredProcFarePriceReductionGroup;
    case TDeskView::ReductionsAct:
        return FdmMain.cdsStoredProcFarePriceReductionAct;
    case TDeskView::ReductionsCommercial:
        return FdmMain.cdsStoredProcFarePriceReductionCommercial;
    case TDeskView::Reports:
        return FdmMain.cdsStoredProcReportDef;
    case TDeskView::Company:
        return FdmMain.cdsStoredProcGovOffice;
    case TDeskView::ReductionNumbering:
        // The numbering view has a frame of its own and reads no list from the data module, hence
        // the null.
        break;
    }
    return nullptr;
}

// The page keeps ownership of the prototype returned. Null comes back for the company and
// numbering views, which ShowView handles before it asks for a prototype, and for the reports when
// no domain has registered their list.
TDatabaseItem *TframeCitizenCard::PrototypeOf(TDeskView aView) const
{
    switch (aView) {
    case TDeskView::Citizens:
        return FCitizen.get();
    case TDeskView::PersonGroupTypes:
        return FCitizenGroupType.get();
    case TDeskView::PersonGroups:
        return FCitizenGroup.get();
    case TDeskView::Cards:
        return FEmCard.get();
    case TDeskView::ReductionsAct:
        return FReductionAct.get();
    case TDeskView::ReductionsCommercial:
        return FReductionCommercial.get();
    case TDeskView::ReductionGroups:
        return FReductionGroup.get();
    case TDeskView::BusPC:
        return FBusPC.get();
    case TDeskView::BusPCGroups:
        return FBusPCGroup.get();
    case TDeskView::Reports:
        return FReports.get();
    default:
        // The other lists' records come with their own domains.
        return nullptr;
    }
}

// A driver is made on the first visit to its view and kept until the page is destroyed, so later
// visits get the same object. This also holds for a TPendingPagination: a reports list registered
// after that first visit does not replace it.
TBasePagination &TframeCitizenCard::DriverOf(TDeskView aView)
{
    // A reference into the map, so that assigning the new driver below also stores it.
    std::unique_ptr<TBasePagination> &driver = FDrivers[aView];
    if (!driver) {
        if (aView == TDeskView::Citizens)
            driver = std::make_unique<TCitizenPagination>();
        else if (aView == TDeskView::Cards)
            driver = std::make_unique<TEmCardPagination>();
        else if (aView == TDeskView::PersonGroupTypes)
            driver = std::make_unique<TPersonGroupTypePagination>();
        else if (aView == TDeskView::PersonGroups)
            driver = std::make_unique<TPersonGroupPagination>();
        else if (aView == TDeskView::ReductionGroups)
            driver = std::make_unique<TFarePriceReductionGroupPagination>();
        else if (aView == TDeskView::ReductionsAct)
            driver = std::make_unique<TFarePriceReductionActPagination>();
        else if (aView == TDeskView::ReductionsCommercial)
            driver = std::make_unique<TFarePriceReductionCommercialPagination>();
        else if (aView == TDeskView::BusPC) {
            // The driver pages the devices of its prototype's type.
            auto devices = std::make_unique<TBusPCPagination>();
            // The type is copied when the driver is made; a later change of the prototype's type
            // does not reach this driver.
            devices->SetBusPCType(FBusPC->BusPCType_ID());
            driver = std::move(devices);
        } else if (aView == TDeskView::BusPCGroups)
            driver = std::make_unique<TBusPCGroupPagination>();
        else if (const TNamedList reports = Screens().NamedList(DeskReportsList);
                 aView == TDeskView::Reports && reports.Pagination)
            driver = reports.Pagination();
        else
            // The drivers of the groups, devices, reductions and report definitions come with
            // their domains; until then their lists show their columns without rows.
            driver = std::make_unique<TPendingPagination>();
        // Done once, when the driver is made. The data set and the grid are given by ShowView on
        // each visit instead.
        driver->SetPagination(fPagination);
        driver->SetdmMain(&FdmMain);
    }
    return *driver;
}

void TframeCitizenCard::FinalizeCompanyFrame()
{
    // The current sheet tells whether the company tree is in use, so this has to run before
    // another sheet is made current. TearDown calls it first for that reason.
    if (pcCitizenCard->currentWidget() == tsCompany && frameCompany)
        frameCompany->Finalize();
}

// Undoes what a grid view attached to the shared frames, so that the next view starts without its
// handlers. Without this the connections would add up: after two visits to the residents one click
// on the applicant button would open the dialog twice. It is also called by the destructor, so it
// must work whichever view was shown last, or none.
void TframeCitizenCard::TearDown()
{
    FinalizeCompanyFrame();
    frameSmartReader->SetDisableCardRecognization(true);
    frameSmartReader->SetOnCardRecognized({});
    // Fetched before the glossary frame is finalized, and tested for null since there may be no
    // grid yet.
    TframeGridWithSearch *grid = frameGlossaryBase->GridWithSearch();
    if (grid)
        QObject::disconnect(grid, &TframeGridWithSearch::SearchChange, this, nullptr);
    frameGlossaryBase->Finalize(false, true);
    fPagination->hide();
    // An empty pager callback keeps a page change made during the switch from requerying through
    // the driver of the view being left.
    fPagination->SetOnBeforeDataSetRequery({});
    fPagination->SetOnDataSetRequery({});
    if (grid) {
        grid->CustomSort = {};
        grid->CustomShowPageHolding = {};
        grid->CustomSearch = {};
        grid->CustomFilter = {};
    }
    // Removes the connections made with this page as receiver or context, lambdas included. The
    // frame's connections to other objects stay.
    QObject::disconnect(frameGlossaryBase, nullptr, this, nullptr);
    QObject::disconnect(frameGlossaryBase->tbtnCurrency, nullptr, this, nullptr);
    frameGlossaryBase->HistoryEnabled = false;
    frameGlossaryBase->SetPropertiesOfButtonCustom1(-1, QString(), TGlossaryNotifyEvent());
    frameGlossaryBase->SetPropertiesOfButtonCustom2(-1, QString(), TGlossaryNotifyEvent());
    frameGlossaryBase->SetPropertiesOfButtonCustom3(-1, QString(), TGlossaryNotifyEvent());
    frameGlossaryBase->SetPropertiesOfButtonCustom4(-1, QString(), TGlossaryNotifyEvent());
    frameGlossaryBase->tbtnCurrency->hide();
}

// The order matters: the old view is taken down before any state of the new one is set, and the
// handlers are connected before the first rows are asked for. The result is that of setting up the
// grid, not of reading the rows.
bool TframeCitizenCard::ShowView(TDeskView aView, TClientDataSet *aDataSet, QAction *aAction)
{
    if (aView == TDeskView::Company)
        return ViewCompany(aDataSet);
    TearDown();
    FDataSet = aDataSet;
    FView = aView;
    if (aView == TDeskView::ReductionNumbering)
        return ViewReductionNumbering();

    const TDeskViewSpec spec = DeskViewSpec(aView, RegisteredAddressEnabled() == 1);
    TDatabaseItem *prototype = PrototypeOf(aView);
    // With the history switched on in the application's parameters, a save through this prototype
    // is to make a version of the record.
    if (prototype && AppParams() && AppParams()->UseHistory())
        prototype->SetWriteParams(TWriteParams{wpMakeVersion});
    // FFilter is shared by the views, so it is emptied before the view's own filters are added. A
    // view without a filter tree leaves it alone and passes null to the grid below.
    if (spec.FilterTree)
        FFilter.Clear();
    if (aView == TDeskView::Citizens)
        TDBPerson(nullptr).Filters(&FFilter, {Variant(ResidentType)}, &FdmMain);
    else if (aView == TDeskView::PersonGroups)
        FCitizenGroup->Filters(&FFilter, {}, &FdmMain);
    else if (aView == TDeskView::Cards) {
        // Forgets the last card, so that a card still lying on the reader is searched for again in
        // the newly opened view.
        fLastCardID = 0;
        fLastCardType = 0;
        TDBEmCard(nullptr).Filters(&FFilter, &FdmMain);
    } else if (aView == TDeskView::ReductionsAct) {
        // The statutory groups; the commercial view has no filter tree.
        TDBFarePriceReduction(nullptr).Filters(&FFilter, {Variant(1), Variant(2), Variant(3), Variant(12)}, &FdmMain);
    } else if (aView == TDeskView::BusPC) {
        FBusPC->Filters(&FFilter, {}, &FdmMain);
    }
    TBasePagination &driver = DriverOf(aView);
    driver.SetDataset(aDataSet);
    // The placeholder driver serves any view whose own driver is not available, so it has to be
    // told the columns of this one.
    if (auto *pending = dynamic_cast<TPendingPagination *>(&driver))
        pending->SetColumns(spec.Columns);

    // The settings of the specification are optional: one that is not given leaves the glossary
    // frame's flag as it stands.
    if (spec.Insert)
        frameGlossaryBase->InsertEnabled = *spec.Insert;
    // A list whose rows come with another domain has nothing to insert yet: its button is off.
    if (dynamic_cast<TPendingPagination *>(&driver))
        frameGlossaryBase->InsertEnabled = false;
    if (spec.Edit)
        frameGlossaryBase->EditEnabled = *spec.Edit;
    if (spec.Delete)
        frameGlossaryBase->DeleteEnabled = *spec.Delete;
    if (spec.ShowProperty)
        frameGlossaryBase->ShowPropertyEnabled = *spec.ShowProperty;
    frameGlossaryBase->HistoryEnabled = spec.History;
    if (aView == TDeskView::Citizens)
        SetResidentToolbar();

    TStringList columns;
    for (const QString &line : spec.Columns)
        columns.Add(line);
    const bool result = frameGlossaryBase->InitializeGridWithSearch({.Action = aAction,
                                                                     .Caption = spec.Caption,
                                                                     .DatabaseItem = prototype,
                                                                     .DisplayFields = &columns,
                                                                     .DataSet = aDataSet,
                                                                     .Filters = spec.FilterTree ? &FFilter : nullptr,
                                                                     .OpenDataset = false,
                                                                     .RowSelect = false});

    TframeGridWithSearch *grid = frameGlossaryBase->GridWithSearch();
    if (grid)
        driver.SetGridWithSearch(grid);
    MovePagerTo(tsGlossaryBase);
    fPagination->show();
    // The page and the defaults are reset while the callbacks emptied by TearDown are still empty.
    // Only then is the pager bound to the driver, so the reset itself does not query the server
    // through it.
    fPagination->SetPage(1);
    fPagination->SetDefaultPagination();
    BindPagination(*fPagination, driver);
    if (grid)
        BindGridPagination(*grid, driver);
    // The driver is captured by reference, which holds because FDrivers owns it through a pointer
    // until the page's destructor, and TearDown runs there before the drivers are cleared.
    frameGlossaryBase->SetOnRequery([&driver](TDatabaseItem *aItem, TObject *aSource, const TVariantArray &aParams) {
        driver.Requery(aItem, aSource, aParams);
    });
    if (aView == TDeskView::Cards)
        SetCardHooks();
    if (aView == TDeskView::ReductionsCommercial)
        connect(frameGlossaryBase, &TframeGlossaryBase::GetActionsEnabled, this,
                [this](TDatabaseItem *, TframeGlossaryBasic *, bool &, bool &, bool &aDelete, bool &) {
                    ReductionGetActionsEnabled(aDelete);
                });
    // The first rows are read here, since the grid was set up with OpenDataset off. The
    // GetActionsEnabled handlers are connected by now, so they can already judge the first row.
    // The columns are sized afterwards, when there are rows to measure.
    fPagination->DoDataSetRequery();
    frameGlossaryBase->AutosizeGridColumns();
    if (aView == TDeskView::ReductionsCommercial)
        frameGlossaryBase->SetPropertiesOfButtonCustom1(ggPeople, QStringLiteral("Przypisywanie ulg do mieszkańców"),
                                                        [this](QObject *) { AssignReductionsClick(); });

    pcCitizenCard->setCurrentWidget(tsGlossaryBase);
    return result;
}

// A numbering object is made for this one call and given the data module before use. The result of
// the assignment is not looked at, and the list is not read again.
void TframeCitizenCard::AssignReductionsClick()
{
    const std::unique_ptr<TFarePriceReductionNumbering> numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetdmMain(&FdmMain);
    (void)numbering->AutoAssign(0, 0, {});
}

bool TframeCitizenCard::ViewReductionNumbering()
{
    // The card order of today, in a new docked editor.
    frameFarePriceReductionNumbering->SetCardView();
    // The result is false although a sheet is now shown, so a false from ShowView does not by
    // itself mean that the view was not opened.
    pcCitizenCard->setCurrentWidget(tsReductionNumbering);
    return false;
}

void TframeCitizenCard::MovePagerTo(QWidget *aSheet)
{
    // One pager serves the grid sheet and the company tree: it goes below the sheet shown.
    if (fPagination->parentWidget() == aSheet)
        return;
    // The pager leaves the old layout before it enters the new one. Adding it to the new layout
    // also makes that sheet its parent, which is what the test above relies on the next time.
    if (QWidget *sheet = fPagination->parentWidget(); sheet && sheet->layout())
        sheet->layout()->removeWidget(fPagination);
    aSheet->layout()->addWidget(fPagination);
}

// The company view brings its own tree instead of the grid and uses no paging driver of this page.
// The frame gets the pager and becomes visible before the companies are loaded into it.
bool TframeCitizenCard::ViewCompany(TClientDataSet *aDataSet)
{
    MovePagerTo(tsCompany);
    frameCompany->SetFramePagination(fPagination);
    pcCitizenCard->setCurrentWidget(tsCompany);
    frameCompany->LoadCompanies(QStringLiteral("Firmy"), 19, aDataSet);
    return true;
}

void TframeCitizenCard::SetResidentToolbar()
{
    const QList<TResidentButton> buttons = ResidentToolbar(fCanSendEMails);
    using TSetter = void (TframeGlossaryBase::*)(int, const QString &, TGlossaryNotifyEvent);
    // The buttons are filled by position, so ResidentToolbar must not return more than the four
    // entries there are setters for.
    const TSetter setters[] = {
        &TframeGlossaryBase::SetPropertiesOfButtonCustom1, &TframeGlossaryBase::SetPropertiesOfButtonCustom2,
        &TframeGlossaryBase::SetPropertiesOfButtonCustom3, &TframeGlossaryBase::SetPropertiesOfButtonCustom4};
    // The place of an action is not fixed: the button at index 0 goes to tbtnCustom1, the next to
    // tbtnCustom2, and so on. CitizenGetActionsEnabled has to use the same order when it enables
    // them.
    for (int i = 0; i < buttons.size(); ++i) {
        const TResidentButton &button = buttons.at(i);
        TGlossaryNotifyEvent click;
        switch (button.Action) {
        case TResidentAction::SendMessage:
            click = [this](QObject *) { SendMessageClick(); };
            break;
        case TResidentAction::PrintForms:
            click = [this](QObject *) { PrintRegistrationFormClick(); };
            break;
        case TResidentAction::ExtendValidity:
            click = [this](QObject *) { ExtendCardValidityClick(); };
            break;
        case TResidentAction::ErasePersonalData:
            click = [this](QObject *) { DeletePersonalDataClick(); };
            break;
        }
        (frameGlossaryBase->*setters[i])(button.ImageIndex, button.Hint, std::move(click));
    }
    frameGlossaryBase->tbtnCustom1->setVisible(true);
    connect(frameGlossaryBase, &TframeGlossaryBase::BeforeEdit, this, &TframeCitizenCard::CitizenBeforeEdit);
    connect(frameGlossaryBase, &TframeGlossaryBase::BeforeHistory, this,
            [this](TDatabaseItem *, bool &aContinue) { CitizenBeforeHistory(aContinue); });
    QToolButton *currency = frameGlossaryBase->tbtnCurrency;
    currency->setToolTip(
        QStringLiteral("tworzenie wnioskodawcy z mieszkańca i/lub dodanie mieszkańców do wnioskodawcy"));
    TGlossaryToolColumn::SetButtonImage(*currency, ggPeople);
    connect(currency, &QToolButton::clicked, this, &TframeCitizenCard::ApplicantManagementClick);
    currency->show();
    connect(
        frameGlossaryBase, &TframeGlossaryBase::GetActionsEnabled, this,
        [this](TDatabaseItem *, TframeGlossaryBasic *, bool &, bool &, bool &, bool &) { CitizenGetActionsEnabled(); });
}

// Inserts pause the reader in BeforeInsert and resume it in AfterInsert; CardUserEdit does both by
// itself. Recognition is switched on last, when the handler is set and the reader's interface
// prepared, so no card arrives half way through.
void TframeCitizenCard::SetCardHooks()
{
    connect(frameGlossaryBase, &TframeGlossaryBase::BeforeInsert, this,
            [this](TDatabaseItem *, bool &aContinue) { CardBeforeInsert(aContinue); });
    connect(frameGlossaryBase, &TframeGlossaryBase::AfterInsert, this,
            [this](QObject *) { frameSmartReader->SetDisableCardRecognization(false); });
    connect(frameGlossaryBase, &TframeGlossaryBase::GetActionsEnabled, this,
            [this](TDatabaseItem *, TframeGlossaryBasic *, bool &, bool &aEdit, bool &aDelete, bool &) {
                CardGetActionsEnabled(aEdit, aDelete);
            });
    connect(frameGlossaryBase, &TframeGlossaryBase::UserDelete, this, &TframeCitizenCard::CardUserDelete);
    connect(frameGlossaryBase, &TframeGlossaryBase::UserEdit, this, &TframeCitizenCard::CardUserEdit);
    frameSmartReader->SetOnCardRecognized(
        [this](qint64 aCardID, int aCardType, int &aError) { DeskCardRecognized(aCardID, aCardType, aError); });
    frameSmartReader->PrepareInterface(nullptr, false, {Variant(false), Variant(true), Variant(2), Variant(QString())});
    frameSmartReader->SetDisableCardRecognization(false);
}

// ---- the row ----

TClientDataSet *TframeCitizenCard::RowData() const
{
    const TframeGridWithSearch *grid = frameGlossaryBase->GridWithSearch();
    TClientDataSet *data = grid ? grid->DataSet() : nullptr;
    // Null unless there is a row to read: no grid, a closed data set and an empty one all end
    // here, so callers need just one test.
    return data && data->Active() && !data->IsEmpty() ? data : nullptr;
}

// Without a selected row the result has id 0 and empty texts. Each click handler reads the row
// afresh, so it acts on the row selected at that moment.
TResidentRow TframeCitizenCard::CurrentRow() const
{
    const TClientDataSet *data = RowData();
    TResidentRow row;
    row.Id = Integer(data, "ID");
    row.PersonType = Integer(data, "DriverType_Id");
    row.EMail = Text(data, "EMail");
    row.Phone = Text(data, "Phone");
    row.MobilePhone = Text(data, "MobilePhone");
    row.FirstName = Text(data, "FirstName");
    row.LastName = Text(data, "LastName");
    row.PESEL = Text(data, "PESEL");
    return row;
}

// ---- the resident view ----

// The erasure of a resident's personal data is the privilege "Usuwanie danych osobowych"'s alone.
constexpr int PersonalDataErasureTag = 43023;

static bool MayErasePersonalData()
{
    // Without a logged-in user the answer is no.
    const TUser *user = CurrentTUser();
    return user && user->ActionEnabled(PersonalDataErasureTag);
}

void TframeCitizenCard::CitizenGetActionsEnabled()
{
    const TResidentRow row = CurrentRow();
    // The applicant made or joined writes residents: off in a read-only view, as "Dodaj" and "Edytuj" are.
    frameGlossaryBase->tbtnCurrency->setEnabled(ApplicantManagementAllowed(row) && !CurrentActionReadOnly());
    if (fCanSendEMails)
        frameGlossaryBase->tbtnCustom1->setEnabled(SendMessageAllowed(row, fCanSendEMails));
    // Without the privilege the button is off: no question is asked that the server would refuse.
    QToolButton *erase = fCanSendEMails ? frameGlossaryBase->tbtnCustom4 : frameGlossaryBase->tbtnCustom3;
    erase->setEnabled(PersonActionAllowed(row) && MayErasePersonalData());
}

void TframeCitizenCard::CitizenBeforeEdit(TDatabaseItem *aItem, bool &aContinue)
{
    aContinue = true;
    auto *person = dynamic_cast<TPerson *>(aItem);
    // A resident whose data were erased is shown in the read-only properties instead of the
    // editor. A new record has no positive id yet and goes on to the editor.
    if (person && person->Id() > 0 && person->GetPersonType() == ErasedType) {
        aContinue = false;
        person->UserShowProperty({}, -1, -1);
    }
}

void TframeCitizenCard::CitizenBeforeHistory(bool &aContinue)
{
    aContinue = HistoryAllowed(CurrentRow());
}

void TframeCitizenCard::ApplicantManagementClick()
{
    const TResidentRow row = CurrentRow();
    // The conditions of the button are tested again, since the row may have changed after the
    // button was last enabled.
    if (!ApplicantManagementAllowed(row) || CurrentActionReadOnly() || !Dialogs.ApplicantManagement)
        return;
    // The list is read again only when the dialog reports that an applicant was created.
    if (Dialogs.ApplicantManagement(row.Id, FdmMain))
        frameGlossaryBase->tbtnRefresh->click();
}

void TframeCitizenCard::SendMessageClick()
{
    const TResidentRow row = CurrentRow();
    if (!SendMessageAllowed(row, fCanSendEMails))
        return;
    // The shared resident prototype is pointed at the selected row, so after this it carries that
    // resident's id.
    FCitizen->SetId(row.Id);
    if (Dialogs.SendMessage)
        Dialogs.SendMessage(*FCitizen, FdmMain);
}

void TframeCitizenCard::PrintRegistrationFormClick()
{
    const TResidentRow row = CurrentRow();
    if (PersonActionAllowed(row) && Dialogs.PrintForms)
        Dialogs.PrintForms(row.Id, FdmMain);
}

// Reads the resident's active cards and hands them to the extension dialog, whatever their number:
// the dialog itself deals with none or several. If the procedure could not be opened, no dialog is
// shown.
void TframeCitizenCard::ExtendCardValidityClick()
{
    const TResidentRow row = CurrentRow();
    if (!PersonActionAllowed(row))
        return;
    constexpr int GeneralDataSet = 1;
    TClientDataSet activeCards;
    const bool opened = FdmMain.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverActiveCardList"),
                                               QStringLiteral("@driver_id=%1").arg(row.Id), GeneralDataSet, true);
    // The rows are cloned into a local data set and the shared one is closed before the dialog
    // opens. The dialog may stay open for long and calls the server itself, and the shared data
    // set is free for others meanwhile.
    if (opened)
        activeCards.CloneCursor(*FdmMain.CustomDataSet(GeneralDataSet), true, false);
    FdmMain.StoredProcClose(GeneralDataSet);
    if (opened && Dialogs.ExtendValidity)
        Dialogs.ExtendValidity(activeCards, FdmMain);
}

// Two questions have to be answered with yes, the second one built from the selected row.
// Declining either leaves everything as it was. After a success the current page is read again, so
// that the list no longer shows the erased data.
void TframeCitizenCard::DeletePersonalDataClick()
{
    const TResidentRow row = CurrentRow();
    if (!PersonActionAllowed(row) || !MayErasePersonalData())
        return;
    if (!AskYesNo(QStringLiteral("Czy usunąć wszystkie dane osobowe?")))
        return;
    if (!AskYesNo(ErasureSecondQuestion(row)))
        return;
    const TUser *user = CurrentTUser();
    if (TPerson::DeleteRodo(row.Id, user ? user->Id() : 0, &FdmMain)) {
        UserMessages().ShowInformation(QStringLiteral("Pomyślnie usunięto wszystkie dane osobowe!"));
        fPagination->DoDataSetRequery();
    } else {
        UserMessages().ShowError(QStringLiteral("Coś poszło nie tak i nie udało sie usunąć danych osobowych!"));
    }
}

// ---- the card view ----

void TframeCitizenCard::CardBeforeInsert(bool &aContinue)
{
    // Recognition is stopped before the reader is asked whether it is busy, so no new read can
    // begin in between. If the insert goes on, recognition stays off until AfterInsert; if it is
    // refused, no AfterInsert is to be waited for and it is switched on again at once.
    frameSmartReader->SetDisableCardRecognization(true);
    // A read runs inside the reader's timer on this thread: the insert waits for none, it is
    // refused while one lasts (the next click finds the reader idle).
    aContinue = !frameSmartReader->InReadingMifare();
    if (!aContinue)
        frameSmartReader->SetDisableCardRecognization(false);
}

void TframeCitizenCard::CardUserEdit(TDatabaseItem *aItem, bool &aResult)
{
    frameSmartReader->SetDisableCardRecognization(true);
    // The destructor resumes recognition on every way out, also when the editor throws. Otherwise
    // the page would stop reacting to cards.
    struct TResume
    {
        TFrameEmCardReaderChoice &Reader;
        ~TResume() { Reader.SetDisableCardRecognization(false); }
    } resume{*frameSmartReader};
    const IEditorMainWindow *main = EditorMainWindow();
    const QWidget *floating = main ? const_cast<IEditorMainWindow *>(main)->FloatingEditorPanel() : nullptr;
    const bool docked = floating && floating->isVisible();
    // The row carries the holder's first name, so a name that is not empty means that the card is
    // assigned to someone. The editor is told this together with whether a floating editor panel
    // is visible.
    const bool assigned = !Text(RowData(), "FirstName").isEmpty();
    aResult = aItem && aItem->UserEdit({Variant(docked), Variant(assigned)}, -1, -1);
}

void TframeCitizenCard::CardUserDelete(TDatabaseItem *aItem, bool &aResult)
{
    // Stays false when there is no item or the clerk answers no, so the caller does not take the
    // card for deleted.
    aResult = false;
    if (aItem && AskYesNo(QStringLiteral("Karta zostanie zlikwidowana! Czy kontynuować?")))
        aResult = aItem->DeleteFromDatabase(aItem->Id(), &FdmMain);
}

void TframeCitizenCard::CardGetActionsEnabled(bool &aEdit, bool &aDelete)
{
    const TClientDataSet *data = RowData();
    // No row, no such column and a NULL date all count as not disposed of, and both actions are
    // then allowed. A card with a disposal date can be neither edited nor deleted.
    const TField *disposal = data ? data->FindField(QStringLiteral("DisposalDate")) : nullptr;
    const bool notDisposed = !disposal || disposal->IsNull();
    aDelete = !disposal || disposal->IsNull() || disposal->AsDateTime() == TDateTime();
    aEdit = notDisposed;
}

// Asks the server whether the selected reduction may be deleted, each time the actions are judged.
// Without a selected row the flag keeps the value the caller passed in.
void TframeCitizenCard::ReductionGetActionsEnabled(bool &aDelete)
{
    const int id = Integer(RowData(), "ID");
    if (id <= 0)
        return;
    try {
        aDelete = TCustomFarePriceReduction::CanDeletedReduction(id, &FdmMain);
    } catch (const std::exception &) {
        // The server's check failed: the row stays, and the clerk can try again on the next row.
        aDelete = false;
    }
}

// Turns a recognised card into a search in the grid. The same card reported again is ignored, so
// leaving it on the reader does not repeat the search; the same number with another type counts as
// a different card. An id of 0 is no card.
void TframeCitizenCard::DeskCardRecognized(qint64 aCardID, int aCardType, int &)
{
    if (aCardID == 0 || (aCardID == fLastCardID && aCardType == fLastCardType))
        return;
    fLastCardID = aCardID;
    fLastCardType = aCardType;
    TframeGridWithSearch *grid = frameGlossaryBase->GridWithSearch();
    if (!grid)
        return;
    // The search below is the page's own. With SearchChange still connected it would clear
    // fLastCardID, and the card lying on the reader would be searched for again and again. The
    // guard connects the signal once the search is done, also after an exception, and since it is
    // disconnected here first there is never more than one connection.
    QObject::disconnect(grid, &TframeGridWithSearch::SearchChange, this, nullptr);
    struct TReattach
    {
        TframeCitizenCard *Page;
        TframeGridWithSearch *Grid;
        ~TReattach()
        {
            QObject::connect(Grid, &TframeGridWithSearch::SearchChange, Page,
                             [page = Page](QObject *) { page->SearchChanged(); });
        }
    } reattach{this, grid};
    // The number and the type go into the search box joined by a plus sign: card 123456 of type 2
    // becomes "123456+2".
    grid->SearchEdit()->setText(QStringLiteral("%1+%2").arg(aCardID).arg(aCardType));
    grid->SearchButton()->click();
}

void TframeCitizenCard::SearchChanged()
{
    // After a search of the clerk's own, the card on the reader may be searched for again.
    // Clearing the id is enough, because DeskCardRecognized refuses an id of 0 and so no card can
    // match the remembered pair.
    fLastCardID = 0;
}

// Registers a factory, so a page is built only when the registry calls it. The page is created
// with aParent, which deletes it as its child widget, and with the default card reader functions.
void RegisterDeskPage(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterDeskPage(
        [](QWidget *aParent, TdmMain &aModule) -> IDeskPage * { return new TframeCitizenCard(aParent, aModule); });
}
