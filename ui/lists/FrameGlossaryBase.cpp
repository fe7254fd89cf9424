#include "ui/lists/FrameGlossaryBase.h"

#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/FilterList.h"
#include "core/util/GlobalObjects.h"
#include "core/util/VQPrivilagesUtil.h"
#include "core/util/VQUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGlossaryBaseLock.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/CommonDM.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ButtonSize = 32;
constexpr int ToolBarGap = 5;
constexpr int ChoicePanelHeight = 35;
const QString DefaultDeleteQuestion = QStringLiteral("Usunąć wpis?");

} // namespace

TframeGlossaryBase::TframeGlossaryBase(QWidget *aParent)
    : QWidget(aParent), MessageOnDeleteItem(DefaultDeleteQuestion), FDisplayFields(std::make_unique<TStringList>())
{
    (void)dmCommon();
    BuildForm();
    ClearEvents();
}

TframeGlossaryBase::~TframeGlossaryBase()
{
    Finalize(false, false);
    FGUICommunication.reset();
}

// ---------------------------------------------------------------------------------------------
// The form

void TframeGlossaryBase::BuildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    stxtCaption = new QWidget(this);
    stxtCaption->setObjectName(QStringLiteral("stxtCaption"));
    stxtCaption->setAttribute(Qt::WA_StyledBackground);
    stxtCaption->setStyleSheet(QStringLiteral("#stxtCaption { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                              "stop:0 #d6d6d6, stop:1 palette(window)); }"));
    auto *captionLayout = new QHBoxLayout(stxtCaption);
    captionLayout->setContentsMargins(4, 2, 4, 2);
    lblCaption = new QLabel(stxtCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(16);
    captionFont.setBold(true);
    lblCaption->setFont(captionFont);
    captionLayout->addWidget(lblCaption, 1);
    btnHelp = new QToolButton(stxtCaption);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setAutoRaise(true);
    connect(btnHelp, &QToolButton::clicked, this, &TframeGlossaryBase::HelpRequested);
    captionLayout->addWidget(btnHelp);
    layout->addWidget(stxtCaption);

    pnlChoice = new QWidget(this);
    pnlChoice->setObjectName(QStringLiteral("pnlChoice"));
    pnlChoice->setFixedHeight(ChoicePanelHeight);
    pnlChoice->hide();
    layout->addWidget(pnlChoice);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    layout->addWidget(body, 1);

    panTool = new QWidget(body);
    panTool->setObjectName(QStringLiteral("panTool"));
    panTool->setFixedWidth(ButtonSize + 8);
    bodyLayout->addWidget(panTool);
    toolbarBase = NewToolBar(QStringLiteral("toolbarBase"));
    tbtnFirst = NewButton(toolbarBase, QStringLiteral("tbtnFirst"), QStringLiteral("Pierwszy"),
                          QStringLiteral("Pierwsza pozycja"), 0, false);
    tbtnPrior = NewButton(toolbarBase, QStringLiteral("tbtnPrior"), QStringLiteral("Poprzedni"),
                          QStringLiteral("Poprzednia pozycja"), 1, false);
    tbtnNext = NewButton(toolbarBase, QStringLiteral("tbtnNext"), QStringLiteral("Następny"),
                         QStringLiteral("Następna pozycja"), 2, false);
    tbtnLast = NewButton(toolbarBase, QStringLiteral("tbtnLast"), QStringLiteral("Ostatni"),
                         QStringLiteral("Ostatnia pozycja"), 3, false);
    tbtnRefresh = NewButton(toolbarBase, QStringLiteral("tbtnRefresh"), QStringLiteral("Odśwież"),
                            QStringLiteral("Odśwież widok"), 4, true);
    toolbarEdit = NewToolBar(QStringLiteral("toolbarEdit"));
    tbtnInsert = NewButton(toolbarEdit, QStringLiteral("tbtnInsert"), QStringLiteral("Dodaj"),
                           QStringLiteral("Dodaj pozycję"), 5, true);
    tbtnDelete = NewButton(toolbarEdit, QStringLiteral("tbtnDelete"), QStringLiteral("Usuń"),
                           QStringLiteral("Usuń pozycję"), 6, true);
    tbtnEdit = NewButton(toolbarEdit, QStringLiteral("tbtnEdit"), QStringLiteral("Edytuj"),
                         QStringLiteral("Edytuj pozycję"), 7, true);
    tbtnCopy = NewButton(toolbarEdit, QStringLiteral("tbtnCopy"), QStringLiteral("Kopia"),
                         QStringLiteral("Kopiowanie pozycji"), 11, true);
    tbRemote = NewButton(toolbarEdit, QStringLiteral("tbRemote"), QStringLiteral("Pobierz zmiany"),
                         QStringLiteral("Pobierz zmiany z serwera Corvanti"), 19, false);
    tbtnHistory = NewButton(toolbarEdit, QStringLiteral("tbtnHistory"), QStringLiteral("Historia"),
                            QStringLiteral("Pokaż historię"), 22, true);
    tbtnMerge = NewButton(toolbarEdit, QStringLiteral("tbtnMerge"), QStringLiteral("Scalanie"),
                          QStringLiteral("Scalanie..."), 23, true);
    tllbarProperty = NewToolBar(QStringLiteral("tllbarProperty"));
    tbtnProperies = NewButton(tllbarProperty, QStringLiteral("tbtnProperies"), QStringLiteral("Właściwości"),
                              QStringLiteral("Właściwości pozycji"), 8, true);
    tbtnCurrency = NewButton(tllbarProperty, QStringLiteral("tbtnCurrency"), QStringLiteral("Kursy walut"),
                             QStringLiteral("Kursy walut na dzień"), 21, false);
    tbtnCompare = NewButton(tllbarProperty, QStringLiteral("tbtnCompare"), QStringLiteral("Porównaj zmiany"),
                            QStringLiteral("Porównanie zmian"), 30, true);
    tbtnRestore = NewButton(tllbarProperty, QStringLiteral("tbtnRestore"), QStringLiteral("tbtnRestore"),
                            QStringLiteral("Przywracanie wersji"), 31, true);
    tbtnCustom1 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom1"), QString(), QString(), 32, false);
    tbtnCustom2 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom2"), QString(), QString(), 33, false);
    tbtnCustom3 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom3"), QStringLiteral("tbtnCustom3"), QString(), 34, false);
    tbtnCustom4 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom4"), QStringLiteral("tbtnCustom4"), QString(), 35, false);

    pMain = new QWidget(body);
    pMain->setObjectName(QStringLiteral("pMain"));
    auto *mainLayout = new QVBoxLayout(pMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    stxtMessage = new QLabel(pMain);
    stxtMessage->setObjectName(QStringLiteral("stxtMessage"));
    stxtMessage->setFont(captionFont);
    stxtMessage->setFrameShape(QFrame::Box);
    stxtMessage->setStyleSheet(QStringLiteral("#stxtMessage { color: #800000; background: #a6caf0; }"));
    stxtMessage->hide();
    mainLayout->addWidget(stxtMessage);
    bodyLayout->addWidget(pMain, 1);

    for (QMenu **menu : {&ppmInsert, &ppmEdit, &ppmCopy, &ppmCustom1, &ppmCustom2, &ppmCustom3, &ppmCustom4})
        *menu = new QMenu(this);

    connect(tbtnFirst, &QToolButton::clicked, this, &TframeGlossaryBase::FirstClick);
    connect(tbtnPrior, &QToolButton::clicked, this, &TframeGlossaryBase::PriorClick);
    connect(tbtnNext, &QToolButton::clicked, this, &TframeGlossaryBase::NextClick);
    connect(tbtnLast, &QToolButton::clicked, this, &TframeGlossaryBase::LastClick);
    connect(tbtnRefresh, &QToolButton::clicked, this, &TframeGlossaryBase::RefreshClick);
    connect(tbtnInsert, &QToolButton::clicked, this, &TframeGlossaryBase::InsertClick);
    connect(tbtnDelete, &QToolButton::clicked, this, &TframeGlossaryBase::DeleteClick);
    connect(tbtnEdit, &QToolButton::clicked, this, &TframeGlossaryBase::EditClick);
    connect(tbtnCopy, &QToolButton::clicked, this, &TframeGlossaryBase::CopyClick);
    connect(tbRemote, &QToolButton::clicked, this, &TframeGlossaryBase::RemoteClick);
    connect(tbtnHistory, &QToolButton::clicked, this, &TframeGlossaryBase::HistoryClick);
    connect(tbtnMerge, &QToolButton::clicked, this, &TframeGlossaryBase::MergeClick);
    connect(tbtnProperies, &QToolButton::clicked, this, &TframeGlossaryBase::PropertiesClick);
    connect(tbtnCurrency, &QToolButton::clicked, this, &TframeGlossaryBase::CurrencyClick);
    connect(tbtnCompare, &QToolButton::clicked, this, &TframeGlossaryBase::CompareClick);
    connect(tbtnRestore, &QToolButton::clicked, this, &TframeGlossaryBase::RestoreClick);
    const std::array<QToolButton *, 4> custom{tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4};
    for (int i = 0; i < 4; ++i)
        connect(custom[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i]() {
            QObject *button = sender();
            if (FCustomClick[i])
                FCustomClick[i](button);
            else
                CustomClick(i + 1, button);
        });
    ArrangeToolBars();
}

QWidget *TframeGlossaryBase::NewToolBar(const QString &aName)
{
    auto *bar = new QWidget(panTool);
    bar->setObjectName(aName);
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 0);
    barLayout->setSpacing(0);
    return bar;
}

QToolButton *TframeGlossaryBase::NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption,
                                           const QString &aHint, int aImageIndex, bool aVisible)
{
    auto *button = new QToolButton(aToolBar);
    button->setObjectName(aName);
    button->setText(aCaption);
    button->setToolTip(aHint);
    button->setAutoRaise(true);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetButtonImage(button, aImageIndex);
    button->setVisible(aVisible);
    aToolBar->layout()->addWidget(button);
    return button;
}

// The three pictures of a tool button come from the shared image lists: normal, greyed for a
// disabled button and the lighter one under the mouse.
void TframeGlossaryBase::SetButtonImage(QToolButton *aButton, int aImageIndex)
{
    TdmCommon &images = dmCommon();
    if (!images.imglGlossaryBaseFrame.IsValidIndex(aImageIndex)) {
        aButton->setIcon(QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrame.Image(aImageIndex)), QIcon::Normal);
    if (images.imglGlossaryBaseFrameDisable.IsValidIndex(aImageIndex))
        icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrameDisable.Image(aImageIndex)), QIcon::Disabled);
    if (images.imglGlossaryBaseFrameHot.IsValidIndex(aImageIndex))
        icon.addPixmap(QPixmap::fromImage(images.imglGlossaryBaseFrameHot.Image(aImageIndex)), QIcon::Active);
    aButton->setIcon(icon);
    aButton->setIconSize(images.imglGlossaryBaseFrame.Size());
    aButton->setProperty("ImageIndex", aImageIndex);
}

// Each toolbar is as tall as its visible buttons; the three stand one under the other, 5 pixels
// apart, below the choice panel's place unless that panel is shown.
void TframeGlossaryBase::ArrangeToolBars()
{
    int top = pnlChoice->isVisibleTo(this) ? 0 : pnlChoice->height();
    for (QWidget *bar : {toolbarBase, toolbarEdit, tllbarProperty}) {
        int height = 0;
        if (bar->isVisibleTo(panTool))
            for (const QToolButton *button : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
                if (button->isVisibleTo(bar))
                    height += button->height();
        bar->setGeometry(0, top, panTool->width(), height);
        top += height + ToolBarGap;
    }
}

QToolButton *TframeGlossaryBase::ToolButton(const QString &aName) const
{
    return findChild<QToolButton *>(aName);
}

// ---------------------------------------------------------------------------------------------
// Properties

bool TframeGlossaryBase::EditPanelVisible() const
{
    return FEditPanelVisible;
}

void TframeGlossaryBase::SetEditPanelVisible(bool aValue)
{
    FEditPanelVisible = aValue;
    toolbarEdit->setVisible(aValue);
    ArrangeToolBars();
}

QString TframeGlossaryBase::SuperFilter() const
{
    return FGrid ? FGrid->SuperFilter() : QString();
}

void TframeGlossaryBase::SetSuperFilter(const QString &aValue)
{
    if (FGrid)
        FGrid->SetSuperFilter(aValue);
    DoSuperFilterChanged();
}

TDatabaseItem *TframeGlossaryBase::DatabaseItem() const
{
    return FGrid ? FGrid->DatabaseItem() : nullptr;
}

void TframeGlossaryBase::SetDatabaseItem(TDatabaseItem *aValue)
{
    if (FGrid)
        FGrid->SetDatabaseItem(aValue);
}

TframeGlossaryBasic *TframeGlossaryBase::Glossary() const
{
    return FGrid;
}

void TframeGlossaryBase::SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue)
{
    FGUICommunication = std::move(aValue);
}

TOnRequery TframeGlossaryBase::OnRequery() const
{
    return FGrid ? FGrid->OnRequery : TOnRequery();
}

void TframeGlossaryBase::SetOnRequery(TOnRequery aValue)
{
    if (FGrid)
        FGrid->OnRequery = std::move(aValue);
}

QString TframeGlossaryBase::MessageText() const
{
    return stxtMessage->isVisibleTo(this) ? stxtMessage->text() : QString();
}

void TframeGlossaryBase::ShowMessage(const QString &aText)
{
    stxtMessage->setText(aText);
    stxtMessage->show();
}

void TframeGlossaryBase::HideMessage()
{
    stxtMessage->hide();
}

// ---------------------------------------------------------------------------------------------
// Initialisation and release

bool TframeGlossaryBase::InitializeGridWithSearch(QAction *AAction, const QString &ACaption,
                                                  TDatabaseItem *ADatabaseItem, const TStringList *ADisplayFields,
                                                  TClientDataSet *ADataSet, TFilterList *AFilters, bool AlphaFilter,
                                                  bool AGroupFilter, bool AComboFilter, int SearchType, int CompanyId,
                                                  QChar AlphaFilterStart, bool AMultiSelect, bool AOpenDataset,
                                                  bool ARebuildFilter, int ATag, bool ARowSelect, bool AReportData,
                                                  bool ARefreshWithoutSearch, bool ANotFilterAfterRebuild, bool ANoSort)
{
    MessageOnDeleteItem = DefaultDeleteQuestion;
    if (ColumnSearch)
        AReportData = true;
    RefreshWithoutSearch = ARefreshWithoutSearch;
    HideMessage();
    const bool readOnly = CurrentActionReadOnly();
    for (QToolButton *button : {tbRemote, tbtnCurrency, tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4})
        button->setEnabled(!readOnly);

    if (FGrid) {
        FGrid->ParentCaption = ACaption;
    } else {
        FGrid = new TframeGridWithSearch(pMain);
        FGrid->setObjectName(QStringLiteral("frameGridWithSearch"));
        FGrid->OnDBGChoiceDblClick = [this](QObject *) { GridDoubleClick(); };
        FGrid->ReportData = AReportData;
        FGrid->ParentCaption = ACaption;
        FGrid->Grid()->setProperty("Tag", ATag);
        pMain->layout()->addWidget(FGrid);
        FGrid->SetDatabaseItem(ADatabaseItem);
        FGrid->AfterSearch = [this](QObject *) { UpdateToolButtons(FGrid); };
        DoAfterCreateGlossary();
    }
    FGrid->SetAction(qobject_cast<QAction *>(CurrentViewAction()));
    ApplyDropDownMenus();

    bool result = false;
    try {
        lblCaption->setText(u' ' + ACaption);
        FGrid->RebuildFilterProc = [this](TFilterList *aFilters, const TVariantArray &aParams) {
            DoRebuildFilter(aFilters, aParams);
        };
        FGrid->OnAfterScroll = [this](TframeGlossaryBasic *aList) { GlossaryAfterScroll(aList); };
        FGrid->OnAfterOpen = [this](TframeGlossaryBasic *aList) { GlossaryAfterScroll(aList); };
        FGrid->OnInitializeMenuPopupItems = [this](QObject *Sender) { InitializeMenuPopupItems(Sender); };
        if (ADataSet) {
            ADataSet->SetAfterScroll(nullptr);
            ADataSet->SetAfterOpen(nullptr);
        }
        tbtnDelete->setMenu(nullptr);
        FGrid->SetDatabaseItem(ADatabaseItem);
        FDisplayFields = std::make_unique<TStringList>();
        if (ADisplayFields)
            FDisplayFields->Assign(*ADisplayFields);
        FRecordId = ADatabaseItem ? ADatabaseItem->Id() : 0;

        tbtnCopy->setVisible(ADatabaseItem && ADatabaseItem->CanCopy());
        tbtnHistory->setVisible(HistoryEnabled);
        tbtnCompare->setVisible(CompareEnabled);
        tbtnRestore->setVisible(false);
        tbtnMerge->setVisible(MergeEnabled);

        try {
            FGrid->Initialize({ObjectToParam(QStringLiteral("DataSet"), ADataSet),
                               ObjectToParam(QStringLiteral("DisplayFields"), FDisplayFields.get()),
                               ObjectToParam(QStringLiteral("Filters"), AFilters),
                               BoolToParam(QStringLiteral("AlphaFilter"), AlphaFilter),
                               BoolToParam(QStringLiteral("GroupFilter"), AGroupFilter),
                               BoolToParam(QStringLiteral("ComboFilter"), AComboFilter),
                               QStringLiteral("SearchType=%1").arg(SearchType),
                               QStringLiteral("CompanyId=%1").arg(CompanyId),
                               StrToParam(QStringLiteral("AlphaFilterStart"), QString(AlphaFilterStart)),
                               BoolToParam(QStringLiteral("MultiSelect"), AMultiSelect),
                               BoolToParam(QStringLiteral("OpenDataset"), AOpenDataset),
                               BoolToParam(QStringLiteral("RebuildFilter"), ARebuildFilter),
                               BoolToParam(QStringLiteral("RowSelect"), ARowSelect),
                               BoolToParam(QStringLiteral("ReportData"), AReportData),
                               BoolToParam(QStringLiteral("NotFilterAfterRebuild"), ANotFilterAfterRebuild)});
            if (!FGrid->Active() && AOpenDataset)
                FGrid->Open();
            if (ADatabaseItem && ADatabaseItem->Id() > 0)
                FGrid->LocateById(ADatabaseItem->Id());
            else
                FGrid->FirstItem();
            FFilters = AFilters;
            FGridDataSet = ADataSet;
        } catch (...) {
            result = FGrid->Active();
            DoAfterInitialization();
            throw;
        }
        result = FGrid->Active();
        DoAfterInitialization();
        AutosizeGridColumns();
        FGrid->SetNoSortData(ANoSort);
        FGrid->LoadGrid();
        FGrid->SetAction(AAction);
        UpdateToolButtons(FGrid);
    } catch (const std::exception &) {
        result = false;
    }
    ArrangeToolBars();
    return result;
}

void TframeGlossaryBase::Finalize(bool AClearDatabaseItem, bool ACloseGlossary)
{
    if (AClearDatabaseItem && FGrid && FGrid->DatabaseItem()) {
        bool cleared = false;
        if (OnClearDatabaseItem)
            OnClearDatabaseItem(FGrid->DatabaseItem(), cleared);
        if (!cleared)
            FGrid->DatabaseItem()->Clear();
    }
    if (ACloseGlossary && FGrid)
        FGrid->Close();
    Finalize();
    OnAfterUserCopy = nullptr;
}

void TframeGlossaryBase::Finalize()
{
    HideMessage();
    HistoryEnabled = false;
    CompareEnabled = false;
    MergeEnabled = false;
    BusFeeListEnabled = false;
    MessageOnDeleteItem = DefaultDeleteQuestion;
    if (FGrid)
        FGrid->Finalize(true, true);
}

void TframeGlossaryBase::ClearEvents()
{
    OnReadFromDatabase = nullptr;
    OnRebuildFilter = nullptr;
    OnGetActionsEnabled = nullptr;
    OnClearDatabaseItem = nullptr;
    OnBeforeInsert = nullptr;
    OnAfterInsert = nullptr;
    OnLocate = nullptr;
    OnUserEdit = nullptr;
    OnUserInsert = nullptr;
    OnUserDelete = nullptr;
    OnUserShowProperty = nullptr;
    OnUserShowHistory = nullptr;
    OnAfterUserCopy = nullptr;
    OnAfterUserInsert = nullptr;
    OnAfterUserDelete = nullptr;
    OnAfterUserEdit = nullptr;
    OnDeleteFromDatabase = nullptr;
    OnReinitialize = nullptr;
    if (FGrid)
        FGrid->ClearEvents();
}

bool TframeGlossaryBase::Reinitialize(TObject *ASource)
{
    HideMessage();
    if (!FGrid)
        return true;
    FGrid->Close();
    bool result = false;
    try {
        FGrid->SetSource(ASource);
        if (!FGrid->Active())
            FGrid->Open();
        TDatabaseItem *item = FGrid->DatabaseItem();
        if (item && item->Id() > 0)
            DoLocate(item, FGrid, item->Id());
        else
            FGrid->FirstItem();
        if (OnReinitialize)
            OnReinitialize(this);
        result = FGrid->Active();
    } catch (const std::exception &) {
        result = false;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Enabling

void TframeGlossaryBase::RefreshToolButtons()
{
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::UpdateToolButtons(TframeGlossaryBasic *L)
{
    if (!L || !L->Active()) {
        for (QToolButton *button : {tbtnFirst, tbtnPrior, tbtnNext, tbtnLast, tbtnRefresh, tbtnDelete, tbtnEdit,
                                    tbtnProperies, tbtnHistory, tbtnMerge, tbtnCopy})
            button->setEnabled(false);
        tbtnInsert->setEnabled(InsertEnabled);
        return;
    }
    const bool bof = L->Bof();
    const bool eof = L->Eof();
    tbtnFirst->setEnabled(!bof);
    tbtnPrior->setEnabled(!bof);
    tbtnNext->setEnabled(!eof);
    tbtnLast->setEnabled(!eof);
    tbtnRefresh->setEnabled(RefreshEnabled && !ReportData);
    bool insertOk = true;
    bool editOk = true;
    bool deleteOk = true;
    bool propertiesOk = true;
    DoGetActionsEnabled(L->DatabaseItem(), L, insertOk, editOk, deleteOk, propertiesOk);
    const bool hasRows = !(eof && bof);
    // An empty list has no first row either: there is nothing to compare.
    tbtnCompare->setEnabled(hasRows && !L->IsFirst());
    const bool readOnly = CurrentActionReadOnly();
    const auto enable = [this](QToolButton *aButton, bool aConditions) {
        const bool enabled = aButton->isVisibleTo(this) && aConditions;
        aButton->setEnabled(enabled);
        return enabled;
    };
    const bool insert = enable(tbtnInsert, insertOk && InsertEnabled && L->Active() && !readOnly);
    enable(tbtnDelete, deleteOk && DeleteEnabled && hasRows && !readOnly);
    enable(tbtnEdit, editOk && EditEnabled && hasRows && !readOnly);
    const bool properties = enable(tbtnProperies, propertiesOk && ShowPropertyEnabled && hasRows);
    enable(tbtnHistory, HistoryEnabled && hasRows && propertiesOk);
    enable(tbtnMerge, MergeEnabled && hasRows && editOk && EditEnabled);
    enable(tbtnCopy, properties && insert);
}

void TframeGlossaryBase::DoGetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet,
                                             bool &BInsertEnabled, bool &BEditEnabled, bool &BDeleteEnabled,
                                             bool &BPropertiesEnabled)
{
    if (OnGetActionsEnabled)
        OnGetActionsEnabled(ADatabaseItem, AFrameDatabaseItemSet, BInsertEnabled, BEditEnabled, BDeleteEnabled,
                            BPropertiesEnabled);
}

// ---------------------------------------------------------------------------------------------
// List events

void TframeGlossaryBase::GlossaryAfterScroll(TframeGlossaryBasic *aList)
{
    UpdateToolButtons(aList);
    if (aList && aList->DatabaseItem())
        SetGlobalDatabaseItem(GetLocalizationKey(), aList->DatabaseItem()->ClassName(),
                              aList->CurrentDatabaseItem_ID());
    if (OnAfterScroll)
        OnAfterScroll(aList);
    if (auto *grid = qobject_cast<TframeGridWithSearch *>(aList); grid && grid->DataSet())
        grid->SetDatasetDisplayFormats(grid->DataSet());
}

void TframeGlossaryBase::InitializeMenuPopupItems(QObject *Sender)
{
    auto *grid = qobject_cast<TframeGridWithSearch *>(Sender);
    if (!grid)
        return;
    grid->ClearPopupMenu();
    if (AppParams() && AppParams()->UseHistory() && HistoryEnabled)
        if (QAction *entry = grid->AddPopupMenu(QStringLiteral("Historia")))
            connect(entry, &QAction::triggered, tbtnHistory, &QToolButton::click);
}

void TframeGlossaryBase::GridDoubleClick()
{
    if (tbtnEdit->isEnabled())
        tbtnEdit->click();
    else if (tbtnProperies->isEnabled())
        tbtnProperies->click();
}

void TframeGlossaryBase::DoRebuildFilter(TFilterList *aFilters, const TVariantArray &aParams)
{
    if (OnRebuildFilter)
        OnRebuildFilter(DatabaseItem(), aFilters, aParams);
}

// ---------------------------------------------------------------------------------------------
// Navigation and refresh

void TframeGlossaryBase::FirstClick()
{
    if (!FGrid)
        return;
    FGrid->FirstItem();
    UpdateToolButtons(FGrid);
    tbtnFirst->setEnabled(false);
    tbtnPrior->setEnabled(false);
}

void TframeGlossaryBase::PriorClick()
{
    if (!FGrid)
        return;
    FGrid->PriorItem();
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::NextClick()
{
    if (!FGrid)
        return;
    FGrid->NextItem();
    UpdateToolButtons(FGrid);
}

void TframeGlossaryBase::LastClick()
{
    if (!FGrid)
        return;
    FGrid->LastItem();
    UpdateToolButtons(FGrid);
    tbtnLast->setEnabled(false);
    tbtnNext->setEnabled(false);
}

void TframeGlossaryBase::RefreshClick()
{
    if (!FGrid)
        return;
    const TToolColumnLock lock(panTool, true);
    HideMessage();
    FGrid->SaveGrid(true);
    if (RefreshWithoutSearch)
        FGrid->ClearSearch();
    TDatabaseItem *item = FGrid->DatabaseItem();
    if (IsHistry && item) {
        item->SetId(FRecordId);
        FGrid->RefreshItems(item);
    } else {
        FGrid->Refresh();
        FGrid->RebuildItemFilter(item, FFilters);
    }
    UpdateToolButtons(FGrid);
}

// ---------------------------------------------------------------------------------------------
// Small forwards

void TframeGlossaryBase::ReadFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *aframeDatabaseItemSet)
{
    if (OnReadFromDatabase) {
        OnReadFromDatabase(ADatabaseItem, aframeDatabaseItemSet);
        return;
    }
    if (ADatabaseItem && aframeDatabaseItemSet && aframeDatabaseItemSet->CurrentDatabaseItem_ID() != 0)
        (void)ADatabaseItem->ReadFromDatabase(aframeDatabaseItemSet->CurrentDatabaseItem_ID());
}

void TframeGlossaryBase::AutosizeGridColumns()
{
    if (FGrid)
        FGrid->AutosizeGridColumns();
}

void TframeGlossaryBase::Requery()
{
    if (FGrid)
        FGrid->Requery({TframeGlossaryBasic::RequeryFilterExpression(FGrid->FilterBarExpr())});
}

void TframeGlossaryBase::ClickFilterButton(int AID, const QString &AName)
{
    if (FGrid)
        FGrid->ClickFilterButton(AID, AName);
}

bool TframeGlossaryBase::IsFirstRecord()
{
    return FGrid && FGrid->IsFirst();
}

bool TframeGlossaryBase::IsLastRecord()
{
    return FGrid && FGrid->IsLast();
}

void TframeGlossaryBase::SetLastAction()
{
    if (FGrid)
        FGrid->SetAction(qobject_cast<QAction *>(CurrentViewAction()));
}

void TframeGlossaryBase::FreeGui()
{
    FGUICommunication.reset();
}

void TframeGlossaryBase::DoLocate(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, int AID)
{
    if (OnLocate)
        OnLocate(ADatabaseItem, AGlossary, AID);
    else if (AGlossary)
        AGlossary->LocateById(AID);
}

QString TframeGlossaryBase::GetLocalizationKey() const
{
    return QStringLiteral("TframeGlossaryBase");
}

void TframeGlossaryBase::DoAfterInitialization()
{
    if (OnAfterInitialization)
        OnAfterInitialization(this);
}

void TframeGlossaryBase::DoAfterCreateGlossary()
{
    if (OnAfterCreateGlossary)
        OnAfterCreateGlossary(this);
}
