/*
 * Builds the wizard page that hosts a parameter editor beside the list of reports generated from
 * the same definition. The constructor lays out two empty panes only; InitializeDatabaseItem fills
 * them from the option array and creates the list first, because the editor is handed the list
 * before its sets and before its PrepareGUI. The list's toolbar is then turned to preview, print,
 * export and renaming. BeforeSave moves the edited values into the sets and stores those that ask
 * for it.
 */
#include "shell/params/editors/ReportConfigurationWizardStep1.h"

#include "core/app/MainDM.h"
#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DataModuleCalls.h"
#include "core/print/BasePrintHelper.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/widgets/ReportActions.h"
#include "reports/widgets/ReportResultListHelper.h"
#include "reports/widgets/ReportsFrame.h"
#include "reports/widgets/ReportsGeneratedReportsGUICommunication.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/TBaseParameterEditor.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/CategoryButtons.h"
#include "ui/widgets/EventBoundary.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/wizard/FramesHelpers.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The generated reports' list beside the editor: its width, and the least it keeps for its columns.
constexpr int ReportsListWidth = 525;
constexpr int ReportsListMinimumWidth = 320;

// Null both for a missing helper and for one whose database item is not a report definition, so
// callers have a single result to test.
TReportDef *DefinitionOf(const TBasePrintHelper *aHelper)
{
    return aHelper ? dynamic_cast<TReportDef *>(aHelper->DataBaseItem()) : nullptr;
}

} // namespace

TframeReportConfigurationWizardStep1::TframeReportConfigurationWizardStep1(QWidget *aParent)
    : TframeBaseWizardStep(aParent)
{
    setObjectName(QStringLiteral("frameReportConfigurationWizardStep1"));
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    pnlParameters = new QWidget(Splitter1);
    pnlParameters->setObjectName(QStringLiteral("pnlParameters"));
    new QVBoxLayout(pnlParameters);
    pnlParameters->layout()->setContentsMargins(0, 0, 0, 0);
    pnlReportsList = new QWidget(Splitter1);
    pnlReportsList->setObjectName(QStringLiteral("pnlReportsList"));
    pnlReportsList->setMinimumWidth(ReportsListMinimumWidth);
    new QVBoxLayout(pnlReportsList);
    pnlReportsList->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(pnlParameters);
    Splitter1->addWidget(pnlReportsList);
    // Width gained on resizing goes to the editor's pane; the list keeps the width it was given.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
}

TframeReportConfigurationWizardStep1::~TframeReportConfigurationWizardStep1()
{
    // The editor's chooser and list point at the list frame: the editor goes first.
    delete FEditor;
}

void TframeReportConfigurationWizardStep1::InitializeDatabaseItem(const TVariantArray &AParams)
{
    TframeBaseWizardStep::InitializeDatabaseItem(AParams);
    FframeReports = new TframeReports(pnlReportsList);
    pnlReportsList->layout()->addWidget(FframeReports);
    TframeLPCBaseTreeView *list = FframeReports->FrameBase;
    if (TCategoryButtons *buttons = FframeReports->CategoryButtons())
        buttons->hide();
    list->toolbtnOther->setVisible(true);
    list->toolbtnOther->setEnabled(!CurrentActionReadOnly());
    list->tbtnInsert->hide();

    // An empty option array is looked up as an empty class name. The exception below leaves
    // FEditor null, which the destructor and BeforeSave both allow for.
    const TParameterEditorClass editorClass =
        FindParameterEditorClass(AParams.empty() ? QString() : AParams[0].AsString());
    if (!editorClass)
        throw Exception(QStringLiteral("Nieznana klasa edytora!"));
    FEditor = editorClass(pnlParameters);
    FEditor->SetFrameReports(FframeReports);
    // The helper is optional: with no second option, or one of another type, the editor works with
    // a null helper and the definition below stays null too.
    auto *helper = AParams.size() > 1 ? dynamic_cast<TBasePrintHelper *>(AParams[1].AsObject()) : nullptr;
    FEditor->SetPrintHelper(helper);
    // Options of another type are skipped, so the editor's numbering closes up: {name, helper, set
    // A, other object, set B} gives A as set 0 and B as set 1. The order matters, because the
    // editor looks for the report's columns in set 0 alone.
    for (std::size_t i = 2; i < AParams.size(); ++i)
        if (auto *set = dynamic_cast<TBaseLPCParameters *>(AParams[i].AsObject()))
            FEditor->AddParameters(set);
    pnlParameters->layout()->addWidget(FEditor);
    // A report whose set keeps its columns ("ReportColumns") lets the user choose them below its
    // parameters.
    if (FEditor->HasReportColumns()) {
        gbReportColumns = new QGroupBox(QStringLiteral("Kolumny raportu"), pnlParameters);
        gbReportColumns->setObjectName(QStringLiteral("gbReportColumns"));
        // As wide as the parameters leave it: the window keeps its size beside the reports' list.
        gbReportColumns->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The box needs its layout before SetReportColumnsParent, which adds the chooser to the
        // parent's layout only if there is one.
        new QVBoxLayout(gbReportColumns);
        pnlParameters->layout()->addWidget(gbReportColumns);
        // The column box takes the spare height; the editor above it has no stretch of its own.
        static_cast<QVBoxLayout *>(pnlParameters->layout())->setStretchFactor(gbReportColumns, 1);
        FEditor->SetReportColumnsParent(gbReportColumns);
    }
    // Comes after the sets, the helper and the chooser's parent are in place, since preparing
    // reads the sets and loads the chooser through the helper.
    FEditor->PrepareGUI();

    const TReportDef *definition = DefinitionOf(helper);
    const int definitionId = definition ? definition->Id() : 0;
    TReportsGeneratedReportsGUICommunication &communication = FframeReports->Communication();
    communication.ReportDefTypeId = definitionId;
    communication.ReportTypeId = definition ? definition->ReportType_ID() : 0;
    // The list is filled only when the frame has its data module and the data set opens; otherwise
    // the editor is still shown, beside a list that was not filled here.
    if (TdmMain *module = FframeReports->dmMain()) {
        TClientDataSet *rows = module->cdsStoredProcAdmin_ReportResultWhereReportTypeId;
        if (module->DataSetOpen(rows, QString::number(definitionId), true))
            FframeReports->ViewGeneratedReports(rows);
    }
    SetupReportsToolbar();

    ShowWizardButtonClose();
    if (Wizard) {
        Wizard->SaveOrNextButton()->hide();
        // Three quarters of the screen's width and four fifths of its height; an editor that needs
        // more (a letter's with its layout designer) gets the room it asks for beside the list, up
        // to the whole screen, and the list gives up width down to what its columns need.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int editorWidth = FEditor->width();
        // On a screen 1920 wide, an editor of 1000 gets a window of max(1440, 1525) = 1525; one of
        // 1500 would need 2025 and is held to 1920.
        const int width = std::min(screen.width(), std::max(screen.width() * 3 / 4, editorWidth + ReportsListWidth));
        Wizard->resize(width, screen.height() * 4 / 5);
        // The list takes what the editor leaves, within its two limits. In a window of 1920, an
        // editor of 1500 leaves 420 for the list; one of 1700 would leave 220, so the list is held
        // at 320 and the editor's pane gets 1600.
        const int listWidth = std::clamp(width - editorWidth, ReportsListMinimumWidth, ReportsListWidth);
        Splitter1->setSizes({width - listWidth, listWidth});
    }
    StepCaption = definition ? definition->Name() : QString();

    if (FrameEditorMode() == femProperties) {
        // Must follow PrepareGUI, which can enable controls itself. The children are disabled one
        // by one as well, because a widget disabled explicitly stays so even if its parent is
        // enabled again.
        FEditor->setEnabled(false);
        for (QWidget *child : FEditor->findChildren<QWidget *>())
            child->setEnabled(false);
        list->tbtnDelete->setEnabled(false);
        communication.ReadOnlyList = true;
    }
    // Printing needs a report to work on just as the preview does, so the print button copies the
    // state the preview button has by now.
    list->toolbtnOther->setEnabled(list->tbtnEdit->isEnabled());
}

// Gives the list frame's standard buttons their report meaning. Preview and print get new hints
// and keep the frame's click handlers, while export and renaming have theirs replaced.
void TframeReportConfigurationWizardStep1::SetupReportsToolbar()
{
    TframeLPCBaseTreeView *list = FframeReports->FrameBase;
    list->toolbtnOther->setToolTip(QStringLiteral("Drukuj"));
    list->tbtnEdit->setToolTip(QStringLiteral("Podgląd wydruku"));
    list->tbtnProperies->setToolTip(QStringLiteral("Eksport"));
    list->tbtnProperies->setVisible(true);
    // Drops every receiver of the click, or the frame's own action would run along with the menu.
    QObject::disconnect(list->tbtnProperies, &QToolButton::clicked, nullptr, nullptr);
    auto *menu = new QMenu(list->tbtnProperies);
    menu->setObjectName(QStringLiteral("pmExport"));
    // Wraps an export so that it runs on the selected report and does nothing without one. The id
    // and the name are copied out first, so the export itself no longer depends on the list item.
    const auto selected = [this](const std::function<void(int, const QString &)> &aExport) {
        auto *item = FframeReports->ListHelper()
                         ? dynamic_cast<TReportResultListItem *>(FframeReports->ListHelper()->GetSelectedItem())
                         : nullptr;
        if (!item)
            return;
        const int id = item->ID;
        const QString name = ReportFileNameFromName(item->Name);
        AtEventBoundary([&]() { aExport(id, name); });
    };
    // The lambdas bring the export functions, some of which take an extra flag, to one signature;
    // a further format needs only another line here.
    const struct
    {
        const char *caption;
        std::function<void(int, const QString &)> run;
    } entries[] = {
        {"Eksport do Excela", [](int aId, const QString &aName) { ExportReportResultToXls(aId, aName); }},
        {"Eksport do Excela (szybki,xml)",
         [](int aId, const QString &aName) { ExportReportResultToXml(aId, aName, false); }},
        {"Eksport do CSV", [](int aId, const QString &aName) { ExportReportResultToCsv(aId, aName); }},
        {"Eksport do RTF", [](int aId, const QString &aName) { ExportReportResultToRtf(aId, aName); }},
        {"Eksport do PDF", [](int aId, const QString &aName) { ExportReportResultToPdf(aId, aName, false); }},
        {"Eksport do HTML", [](int aId, const QString &aName) { ExportReportResultToHtml(aId, aName); }},
    };
    for (const auto &entry : entries) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.caption));
        // Copied because the table is local to this method while the menu action outlives it; a
        // captured reference to the entry would dangle.
        const auto run = entry.run;
        connect(action, &QAction::triggered, this, [selected, run]() { selected(run); });
    }
    list->tbtnProperies->setMenu(menu);
    // The button has no action of its own left, so a press opens the menu at once.
    list->tbtnProperies->setPopupMode(QToolButton::InstantPopup);

    list->tbRemote->setVisible(true);
    list->tbRemote->setToolTip(QStringLiteral("Edycja nazwy raportu"));
    QObject::disconnect(list->tbRemote, &QToolButton::clicked, nullptr, nullptr);
    connect(list->tbRemote, &QToolButton::clicked, this,
            [this]() { AtEventBoundary([this]() { FframeReports->Communication().EditReportName(); }); });
}

void TframeReportConfigurationWizardStep1::BeforeSave()
{
    TframeBaseWizardStep::BeforeSave();
    // There is no editor when initialization stopped at an unknown editor class.
    if (!FEditor)
        return;
    // Has to come before the loop, or the sets would be stored with the values they had before
    // editing.
    FEditor->GetValuesFromInterface();
    for (int i = 0; i < FEditor->ParametersCount(); ++i)
        if (TBaseLPCParameters *set = FEditor->Parameters(i); set && set->SaveOnCloseEditor())
            SaveLPCParameter(*set);
}

// The edited values come back through the sets in aList, which the editor changes in place; the
// wizard's output is not used.
bool ExecuteReportConfigurationWizard(const TVariantArray &aList, bool aReadOnly)
{
    TOutputWizardParams output;
    return ShowWizard(nullptr,
                      {.Steps = {WizardStepClass<TframeReportConfigurationWizardStep1>()},
                       .EditorMode = aReadOnly ? wezProperties : wezEdit,
                       .Params = aList,
                       .SaveWizardAction = swaNotSave,
                       .ShowModalOldStyle = true},
                      output);
}
