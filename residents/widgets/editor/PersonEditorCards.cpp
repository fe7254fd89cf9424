// The person editor's cards tab and the passenger's "EM-Karty" list.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "cards/model/EMCardProgram.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/objects/DatabaseItemList.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/cards/PassengerEmCards.h"
#include "residents/widgets/cards/PersonCardsFrame.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "ui/editors/BaseEditorForm.h"

#include <QLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

// Connects the person editor to the cards frame through a set of callbacks, so the frame asks for
// the person, the read-only state and the reductions when it needs them instead of keeping copies.
// BuildCardSheets has to run before the other two methods, which use the frame it makes.
// LoadCardSheet fills the card list only while its tab is visible, and CardSheetShown loads what a
// tab needs when it is shown.
void TframePersonEditor::BuildCardSheets()
{
    TPersonCardsHost host;
    host.Person = [this] { return FPerson.get(); };
    host.ReadOnly = [this] { return ReadOnly(); };
    // The editor's module comes first, then the person's; null is possible when the editor has
    // none and there is no person.
    host.DataModule = [this] { return dmMain() ? dmMain() : (FPerson ? FPerson->dmMain() : nullptr); };
    host.Validate = [this] { return Validate(); };
    host.ReadBack = [this] { GetValuesFromInterface(FPerson.get()); };
    host.MarkChanged = [this] {
        FPerson->SetChanged(true);
        SetModified(true);
    };
    host.Reductions = [this] {
        QList<TCardReductionRow> rows;
        // The rows of the reductions tab once it has them; until then the reductions the person
        // holds, each as a ticked row would show it.
        const QList<TframePersonReduction *> frames =
            fReductionsSheet ? fReductionsSheet->ReductionFrameList() : QList<TframePersonReduction *>();
        for (const TframePersonReduction *frame : frames)
            rows.append({frame->Reduction_ID(), frame->Reduction() ? frame->Reduction()->ReductionName() : QString(),
                         frame->IfUse()});
        // Reductions marked deleted are left out, so a person with two reductions, one of them
        // deleted, gives one row.
        if (frames.isEmpty() && FPerson)
            for (const TDatabaseItem *item : *FPerson->PersonReductionList()) {
                const auto *reduction = static_cast<const TPersonReduction *>(item);
                if (!reduction->Deleted())
                    rows.append({reduction->Reduction_ID(), reduction->ReductionName(), true});
            }
        return rows;
    };
    host.SetCaption = [this](const QString &aCaption) {
        if (TfrmBaseEditor *window = Window())
            window->SetCaption(aCaption);
    };
    framePersonCards = new TframePersonCards(*CardParams, std::move(host), tsCard);
    tsCard->layout()->addWidget(framePersonCards);
    lviewCard = framePersonCards->List();
    SetUpPassengerEmCardList(*lvEmCards);
}

void TframePersonEditor::LoadCardSheet()
{
    if (PageControl->isTabVisible(PageControl->indexOf(tsCard)))
        framePersonCards->Fill();
}

void TframePersonEditor::CardSheetShown(QWidget *aSheet)
{
    TdmMain *module = dmMain() ? dmMain() : FPerson->dmMain();
    if (aSheet == tsCard) {
        EnsureEMCardProgramList(module);
        framePersonCards->tsCardShow();
    } else if (aSheet == tsEmCards && !fEmCardsLoaded && FPerson->Id() > 0) {
        // Asked only for a person with an id. The result is kept as the flag, so a failed load is
        // tried again at the next showing and a successful one is not repeated.
        fEmCardsLoaded = LoadPassengerEmCards(*lvEmCards, module, FPerson->Id());
    }
}
