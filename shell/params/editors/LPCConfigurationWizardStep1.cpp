/*
 * Lets the user pick a parameter set in a tree and edit it in a frame looked up by the class name
 * the set gives. The sets arrive as object references, become tree nodes, and a change of the
 * current node swaps the editor. Edited values live in the editor's controls until it is closed or
 * the step is saved, and are then copied into the set. The step holds plain pointers to the sets,
 * which must therefore outlive it.
 */
#include "shell/params/editors/LPCConfigurationWizardStep1.h"

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/TBaseParameterEditor.h"
#include "ui/wizard/BaseWizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

namespace {

// A branch node carries its set; a sub-branch node its sub-branch's id.
constexpr int SetRole = Qt::UserRole;
constexpr int SubBranchRole = Qt::UserRole + 1;

// A node without SetRole data yields an invalid QVariant, which converts to 0 and so to nullptr.
// That is how sub-branch nodes are told from branch nodes.
TBaseLPCParameters *SetOf(const QTreeWidgetItem *ANode)
{
    return ANode ? reinterpret_cast<TBaseLPCParameters *>(ANode->data(0, SetRole).value<quintptr>()) : nullptr;
}

} // namespace

TframeLPCConfigurationWizardStep1::TframeLPCConfigurationWizardStep1(QWidget *AOwner)
    : TframeBaseWizardStep(AOwner), tv1(new QTreeWidget(this)), pnl1(new QFrame(this))
{
    StepShowCaption = false;
    resize(879, 488);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setFixedWidth(313);
    tv1->setHeaderHidden(true);
    tv1->setColumnCount(1);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFrameShape(QFrame::NoFrame);
    auto *editorLayout = new QHBoxLayout(pnl1);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv1);
    // The stretch of 1 gives the editor panel all the width the fixed 313-pixel tree leaves.
    layout->addWidget(pnl1, 1);
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *aCurrent) { tv1Change(aCurrent); });
}

TframeLPCConfigurationWizardStep1::~TframeLPCConfigurationWizardStep1() = default;

void TframeLPCConfigurationWizardStep1::PrepareGUI()
{
    TframeBaseWizardStep::PrepareGUI();
    {
        // A step entered again shows each set once.
        const QSignalBlocker quiet(tv1);
        // Clearing changes the current item; with signals on, tv1Change could run for nodes that
        // are being removed.
        tv1->clear();
    }
    for (TBaseLPCParameters *set : FParametersArray)
        AddParametersToTree(set);
    // ShowEditor hides the tree when there is one set, so the user could not choose it; making its
    // first node current runs tv1Change and opens the editor.
    if (FParametersArray.size() == 1 && tv1->topLevelItemCount() > 0)
        tv1->setCurrentItem(tv1->topLevelItem(0));
}

// Parameters that are not parameter sets, null objects included, fail the cast and are skipped.
// The list is added to, not replaced.
void TframeLPCConfigurationWizardStep1::InitializeDatabaseItem(const TVariantArray &AParams)
{
    TframeBaseWizardStep::InitializeDatabaseItem(AParams);
    for (const Variant &param : AParams)
        if (auto *set = dynamic_cast<TBaseLPCParameters *>(param.AsObject()))
            FParametersArray.append(set);
}

void TframeLPCConfigurationWizardStep1::BeforeSave()
{
    TframeBaseWizardStep::BeforeSave();
    // The editor stays until every set is written: after a refused save the user still has it.
    if (frameEditor)
        frameEditor->GetValuesFromInterface();
    // Sets are written one by one with no undo: if the second of three is refused, the first stays
    // written and the third is not tried. The exception also skips the closing steps below, which
    // keeps the editor open.
    for (const TBaseLPCParameters *set : FParametersArray)
        if (!SaveLPCParameter(*set))
            throw Exception(QStringLiteral("Nieudana próba zapisu!"));
    // Reached only when each set was written, so the editor is not told of a save that failed
    // halfway.
    if (frameEditor)
        frameEditor->ParametersSaved();
    CloseEditor();
}

bool TframeLPCConfigurationWizardStep1::Validate()
{
    // The editor checks its own values first, so that a mark it shows counts at once.
    if (frameEditor && !frameEditor->Validate())
        return false;
    return TframeBaseWizardStep::Validate();
}

void TframeLPCConfigurationWizardStep1::LoadConfiguration(const TVariantArray &AParams)
{
    InitializeDatabaseItem(AParams);
    PrepareGUI();
}

// Climbs from the current node to the nearest one that carries a set: a sub-branch node has none,
// so its parent branch answers.
TBaseLPCParameters *TframeLPCConfigurationWizardStep1::SelectedParameters() const
{
    for (const QTreeWidgetItem *node = tv1->currentItem(); node; node = node->parent())
        if (TBaseLPCParameters *set = SetOf(node))
            return set;
    return nullptr;
}

void TframeLPCConfigurationWizardStep1::tv1Change(QTreeWidgetItem *Node)
{
    // Every set of the program has one branch and no sub-branches: a sub-branch node keeps the
    // editor of its set.
    const TBaseLPCParameters *set = SetOf(Node);
    // Also covers a null node, which arrives when the tree loses its current item.
    if (!set)
        return;
    // The first branch's id picks the editor whichever branch of the set was chosen.
    const int firstBranchId = set->GetConfigBranch(0).Id();
    ShowEditor(SelectedParameters()->GetBranchEditorClassName(firstBranchId));
}

void TframeLPCConfigurationWizardStep1::ShowEditor(const QString &AClassName)
{
    // Looked up before the old editor is closed, so an unknown name leaves the present editor and
    // its values in place.
    const TParameterEditorClass editorClass = FindParameterEditorClass(AClassName);
    if (!editorClass) {
        UserMessages().ShowInformation(QStringLiteral("Nieznana klasa edytora!"));
        return;
    }
    // Copies the old editor's values into its set before the new frame takes its place.
    CloseEditor();
    frameEditor = editorClass(this);
    // The margins are added to the size the frame gave itself when made: one of 1100 by 640 gives
    // 1110 and 725.
    FEditorWidth = frameEditor->width() + 10;
    FEditorHeight = frameEditor->height() + 85;
    if (FParametersArray.size() == 1) {
        tv1->hide();
        if (Wizard)
            Wizard->resize(frameEditor->width() + 10, FEditorHeight);
    }
    // The set has to be handed over before PrepareGUI, which fills the controls from it.
    frameEditor->AddParameters(SelectedParameters());
    pnl1->layout()->addWidget(frameEditor);
    frameEditor->PrepareGUI();
}

void TframeLPCConfigurationWizardStep1::CloseEditor()
{
    if (!frameEditor)
        return;
    // Values are taken on each close, so switching between sets loses no edits, though nothing is
    // written to the server here.
    frameEditor->GetValuesFromInterface();
    // The member is null before the frame's destructor runs, so nothing called during the deletion
    // can reach the dying editor through it.
    delete std::exchange(frameEditor, nullptr);
}

// A set with one branch holding two sub-branches gives one top-level node with two children. Only
// the branch node stores the set's address; the children store their own ids.
void TframeLPCConfigurationWizardStep1::AddParametersToTree(TBaseLPCParameters *ASet)
{
    for (int i = 0; i < ASet->ConfigBranchCount(); ++i) {
        const IXMLConfig_branchType branch = ASet->GetConfigBranch(i);
        // Nothing sets a set's parent: its branches are top-level nodes.
        QTreeWidgetItem *parent = FindNodeByData(ASet->Root());
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv1);
        node->setText(0, branch.Name());
        node->setData(0, SetRole, QVariant::fromValue(reinterpret_cast<quintptr>(ASet)));
        const IXMLConfig_subbranchTypeList subBranches = branch.Config_subbranch();
        for (int j = 0; j < subBranches.Count(); ++j) {
            auto *child = new QTreeWidgetItem(node);
            child->setText(0, subBranches.Items(j).Name());
            child->setData(0, SubBranchRole, subBranches.Items(j).Id());
        }
    }
}

QTreeWidgetItem *TframeLPCConfigurationWizardStep1::FindNodeByData(const TBaseLPCParameters *AData) const
{
    // Needed because sub-branch nodes also answer nullptr from SetOf: a search for null would
    // return the first of them instead of nothing.
    if (!AData)
        return nullptr;
    for (QTreeWidgetItemIterator it(tv1); *it; ++it)
        if (SetOf(*it) == AData)
            return *it;
    return nullptr;
}
