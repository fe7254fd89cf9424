#include "shell/settings/SettingsFrame.h"

#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "companies/model/Companies.h"
#include "core/objects/FilterList.h"
#include "core/users/Session.h"
#include "core/util/SaveChangesQuestion.h"
#include "core/util/UserMessages.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "shell/settings/LPCParametersGUICommunication.h"
#include "shell/settings/LPCParametersListHelper.h"
#include "shell/settings/MaintenanceFrame.h"
#include "companies/widgets/EditorCompanyFrame.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// One list view of the browse frame: what it shows and which record buttons it offers.
struct TframeSettings::TListView
{
    QString Caption;
    QStringList Columns; // field=title
    bool RecordButtons = true;
    bool Sessions = false;
};

namespace {

const QString ParametersCaption = QStringLiteral("Parametry");
const QString GovReadErrorMessage = QStringLiteral("Nie udało się odczytać danych urzędu z serwera.");
const QString GovSaveErrorMessage = QStringLiteral("Nie udało się zapisać danych urzędu.");

QAction *ViewAction()
{
    return qobject_cast<QAction *>(CurrentViewAction());
}

} // namespace

TframeSettings::TframeSettings(QWidget *aParent) : TframeBaseLPC(aParent), FFilter(std::make_unique<TFilterList>())
{
    setObjectName(QStringLiteral("frameSettings"));
    tsLPCParameters = AddSheet(QStringLiteral("tsLPCParameters"));
    tsheetGovParameters = AddSheet(QStringLiteral("tsheetGovParameters"));
    tsMaintenance = AddSheet(QStringLiteral("tsMaintenance"));

    pBottom = new QWidget(tsheetGovParameters);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    btnSave = new QPushButton(QStringLiteral("Zapisz"), pBottom);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Anuluj"), pBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout(pBottom);
    bottom->setContentsMargins(8, 4, 8, 4);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    tsheetGovParameters->layout()->addWidget(pBottom);
    connect(btnSave, &QPushButton::clicked, this, [this]() { SaveGovParameters(); });
    connect(btnCancel, &QPushButton::clicked, this, [this]() { ViewGovParameters(); });
}

TframeSettings::~TframeSettings()
{
    // Ownership order, not events: the browse frame and the company editor show the prototype
    // session and the company this page owns, which its members free before the child frames go.
    delete frameGridBase;
    delete frameCompany;
}

void TframeSettings::ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption)
{
    TframeBaseLPC::ConfigBaseFrame(aItem, aCaption);
    aCaption = ParametersCaption;
}

void TframeSettings::InitializeApplicationListHelper(TDatabaseItem *aItem)
{
    TframeBaseLPC::InitializeApplicationListHelper(aItem);
    SetListHelper(std::make_unique<TLPCParametersListHelper>(*SearchFrame()));
}

void TframeSettings::ShowOnSheet(QWidget *aSheet, QWidget *aFrame)
{
    for (QWidget *child : aSheet->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != aFrame)
            child->hide();
    aFrame->show();
    PageControl()->setCurrentWidget(aSheet);
}

// ---- the browse frame's lists ----

bool TframeSettings::ShowListView(const TListView &aView, TDatabaseItem *aPrototype, TClientDataSet *ADataSet)
{
    if (!frameGridBase) {
        frameGridBase = static_cast<TframeGlossaryBase *>(
            CreateFrameInTabSheet(tsheetBaseGlossary, [](QWidget *aSheet) { return new TframeGlossaryBase(aSheet); }));
        frameGridBase->setObjectName(QStringLiteral("frameGridBase"));
    }
    FFilter->Clear();
    frameGridBase->Finalize();
    FramePagination->hide();
    // A list paged on the server before this one left the grid's searching, sorting and filtering
    // to its driver: this list's grid does them itself until a driver binds it again.
    if (TframeGridWithSearch *grid = frameGridBase->GridWithSearch()) {
        grid->CustomSort = {};
        grid->CustomShowPageHolding = {};
        grid->CustomSearch = {};
        grid->CustomFilter = {};
        grid->PaginationInUse = false;
    }
    QObject::disconnect(frameGridBase, &TframeGlossaryBase::GetActionsEnabled, nullptr, nullptr);
    frameGridBase->HistoryEnabled = false;
    frameGridBase->InsertEnabled = aView.RecordButtons && !aView.Sessions;
    frameGridBase->EditEnabled = aView.RecordButtons && !aView.Sessions;
    frameGridBase->ShowPropertyEnabled = aView.RecordButtons && !aView.Sessions;
    frameGridBase->DeleteEnabled = aView.RecordButtons;
    frameGridBase->RefreshEnabled = aView.Sessions;
    TStringList columns;
    columns.AddStrings(aView.Columns);
    bool shown = false;
    if (aView.Sessions) {
        // Opened before the frame binds it, so that the grid finds the columns it shows.
        dmMain()->DataSetOpen(ADataSet, QString(), true);
        shown = ADataSet->Active();
        frameGridBase->InitializeGridWithSearch({.Action = ViewAction(),
                                                 .Caption = aView.Caption,
                                                 .DatabaseItem = aPrototype,
                                                 .DisplayFields = &columns,
                                                 .DataSet = ADataSet,
                                                 .OpenDataset = false});
        frameGridBase->SetOnRequery([this, ADataSet](TDatabaseItem *, TObject *, const TVariantArray &) {
            dmMain()->DataSetRequery(ADataSet, QString());
            if (!ADataSet->Active())
                frameGridBase->setEnabled(false);
        });
        // Without the list there is nothing the buttons could act on.
        frameGridBase->setEnabled(shown);
        frameGridBase->RefreshToolButtons();
    } else {
        // The records of these lists come with their own screens: the frame shows the list's
        // caption and columns over the data set as it is, which nothing opens yet.
        frameGridBase->setEnabled(true);
        frameGridBase->InitializeGridWithSearch({.Action = ViewAction(),
                                                 .Caption = aView.Caption,
                                                 .DatabaseItem = aPrototype,
                                                 .DisplayFields = &columns,
                                                 .DataSet = ADataSet,
                                                 .Filters = FFilter.get(),
                                                 .OpenDataset = false});
        // Nothing on the server lists these records yet: there is nothing to read again.
        frameGridBase->SetOnRequery([](TDatabaseItem *, TObject *, const TVariantArray &) {});
        shown = true;
    }
    frameGridBase->AutosizeGridColumns();
    ShowOnSheet(tsheetBaseGlossary, frameGridBase);
    return shown;
}

bool TframeSettings::ViewSessions(TClientDataSet *ADataSet)
{
    if (!FSession)
        FSession = Create<THTTPSession>();
    const TListView view{QStringLiteral("Sesje"),
                         {QStringLiteral("StartDateTime=Rozpoczęta"), QStringLiteral("UserName=Użytkownik"),
                          QStringLiteral("SessionName=Sesja"), QStringLiteral("ExpiresIn=Wygasa za")},
                         true,
                         true};
    return ShowListView(view, FSession.get(), ADataSet);
}

// The record and paging driver of a list registered by name: they live as long as the browse
// frame whose grid and pager call them, until another such list replaces them.
class TSettingsNamedListHolder : public QObject
{
public:
    using QObject::QObject;
    std::unique_ptr<TDatabaseItem> Prototype;
    std::unique_ptr<TBasePagination> Driver;
};

bool TframeSettings::ShowNamedList(const TListView &aView, TClientDataSet *ADataSet)
{
    // The records come from the domain that registered the list under its caption: the
    // prototype's screens serve the record buttons, its filters fill the tree and the driver pages
    // the list on the server. Without one the list shows as the later lists do.
    const TNamedList list = Screens().NamedList(aView.Caption);
    if (!list.Prototype || !list.Pagination || !ADataSet)
        return ShowListView({aView.Caption, aView.Columns, false, false}, nullptr, ADataSet);
    auto holder = std::make_unique<TSettingsNamedListHolder>();
    holder->Prototype = list.Prototype();
    holder->Driver = list.Pagination();
    holder->Prototype->SetdmMain(dmMain());
    const bool shown = ShowListView(aView, holder->Prototype.get(), ADataSet);
    holder->Prototype->Filters(FFilter.get(), dmMain());
    TBasePagination &driver = *holder->Driver;
    driver.SetdmMain(dmMain());
    driver.SetDataset(ADataSet);
    driver.SetPagination(FramePagination);
    if (TframeGridWithSearch *grid = frameGridBase->GridWithSearch()) {
        grid->SetFilterVisible(FFilter->Count() > 0);
        grid->FilterInicjalize(FFilter.get());
        BindGridPagination(*grid, driver);
    }
    delete frameGridBase->findChild<TSettingsNamedListHolder *>(QStringLiteral("namedListHolder"),
                                                                Qt::FindDirectChildrenOnly);
    holder->setObjectName(QStringLiteral("namedListHolder"));
    holder->setParent(frameGridBase);
    holder.release();
    frameGridBase->SetOnRequery([&driver](TDatabaseItem *aItem, TObject *aSource, const TVariantArray &aParams) {
        driver.Requery(aItem, aSource, aParams);
    });
    FramePagination->show();
    FramePagination->SetPage(1);
    FramePagination->SetDefaultPagination();
    BindPagination(*FramePagination, driver);
    FramePagination->DoDataSetRequery();
    // A list paged on the server is read again by its driver: refresh asks it for the page anew.
    frameGridBase->RefreshEnabled = true;
    frameGridBase->RefreshToolButtons();
    frameGridBase->AutosizeGridColumns();
    return shown && ADataSet->Active();
}

bool TframeSettings::ViewHTMLTemplates(TClientDataSet *ADataSet)
{
    const bool shown = ShowNamedList(
        {QStringLiteral("Szablony wiadomości"), {QStringLiteral("KindName=Rodzaj"), QStringLiteral("Name=Nazwa")}},
        ADataSet);
    // A template the server marks as not deletable offers no "Usuń" on its row.
    connect(frameGridBase, &TframeGlossaryBase::GetActionsEnabled, this,
            [ADataSet](TDatabaseItem *aItem, TframeGlossaryBasic *, bool &, bool &, bool &aDelete, bool &) {
                if (aItem && ADataSet->Active() && !ADataSet->IsEmpty())
                    aDelete = aDelete && aItem->CanDeleteFromDatabase(ADataSet);
            });
    frameGridBase->RefreshToolButtons();
    return shown;
}

bool TframeSettings::ViewPersonDocumentReportTemplates(TClientDataSet *ADataSet)
{
    return ShowNamedList({QStringLiteral("Formularze i wnioski"),
                          {QStringLiteral("DocumentNumber=Numer dokumentu"), QStringLiteral("Date=Data"),
                           QStringLiteral("ValidTo=Ważny do"), QStringLiteral("Description=Opis")}},
                         ADataSet);
}

bool TframeSettings::ViewDriverStreet(TClientDataSet *ADataSet)
{
    return ShowNamedList(
        {QStringLiteral("Słownik ulic"), {QStringLiteral("Place=Miejscowość"), QStringLiteral("name=Nazwa ulicy")}},
        ADataSet);
}

// ---- the parameter list ----

bool TframeSettings::ViewLPCParameters(TClientDataSet *ADataSet)
{
    InitGUICommunication(LPCParametersCommunication);
    const bool shown = ShowList(ADataSet, nullptr);
    // The tree frame's own button rule runs after the list is loaded and would offer editing of a
    // group entry: the first row's buttons are asked of the list's GUI communication again.
    FrameBase->SetEditItemAvailability();
    // The list is read by the view's action, so the tree's own refresh has nothing to add.
    FrameBase->tbtnRefresh->setEnabled(false);
    ShowOnSheet(tsheetBase, FrameBase);
    return shown;
}

// ---- maintenance ----

bool TframeSettings::ViewMaintenance(TClientDataSet *)
{
    if (!fMaintenance) {
        fMaintenance = static_cast<TframeMaintenance *>(
            CreateFrameInTabSheet(tsMaintenance, [](QWidget *aSheet) { return new TframeMaintenance(aSheet); }));
    }
    fMaintenance->Prepare();
    ShowOnSheet(tsMaintenance, fMaintenance);
    return true;
}

// ---- the office's own data ----

bool TframeSettings::ViewGovParameters()
{
    if (!frameCompany) {
        frameCompany = new TframeEditorCompany(tsheetGovParameters);
        static_cast<QVBoxLayout *>(tsheetGovParameters->layout())->insertWidget(0, frameCompany, 1);
        fCompany = Create<TCompany>();
        // "Zapisz" and "Anuluj" while the user has changed something.
        connect(frameCompany, &TframeBaseEditor::ModifiedChanged, this, [this](bool aModified) {
            btnSave->setEnabled(aModified);
            btnCancel->setEnabled(aModified);
        });
    }
    fCompany->Clear();
    const bool read = fCompany->ReadFromDatabase(OwnerCompanyID());
    if (!read)
        UserMessages().ShowError(GovReadErrorMessage);
    // Without the office's record there is nothing to change: saving would make a new company.
    frameCompany->SetOptions({.Places = dmMain()->cdsStoredProcPlaces});
    frameCompany->PrepareInterface(fCompany.get(), CurrentActionReadOnly() || !read, {});
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    frameCompany->show();
    pBottom->show();
    PageControl()->setCurrentWidget(tsheetGovParameters);
    return true;
}

bool TframeSettings::SaveGovParameters()
{
    if (!frameCompany || !frameCompany->Validate())
        return false;
    bool written = false;
    {
        const TBusyCursor busy;
        frameCompany->GetValuesFromInterface(fCompany.get());
        written = fCompany->WriteToDatabase();
        if (written && fCompany->ReadFromDatabase(fCompany->Id()))
            GetOwnerCompanySlot()->Assign(fCompany.get());
    }
    if (!written) {
        // The user's changes stay in the editor, so nothing typed is lost.
        UserMessages().ShowError(GovSaveErrorMessage);
        return false;
    }
    ViewGovParameters();
    return true;
}

bool TframeSettings::QueryLeave(bool aMayAsk)
{
    // "Zapisz" lit: the office's data on screen hold changes of the user's.
    if (!frameCompany || PageControl()->currentWidget() != tsheetGovParameters || !frameCompany->Modified() ||
        !btnSave->isEnabled())
        return true;
    if (!aMayAsk) {
        // Nothing is read now (the session may be over): the data are read anew when shown.
        frameCompany->SetModified(false);
        return true;
    }
    switch (AskSaveChanges(QStringLiteral("Zapisać zmiany?"))) {
    case TQuestionAnswer::Yes:
        return SaveGovParameters();
    case TQuestionAnswer::No:
        // As "Anuluj" of the page: the data as stored, nothing left to ask about.
        ViewGovParameters();
        return true;
    case TQuestionAnswer::Cancel:
        break;
    }
    return false;
}
