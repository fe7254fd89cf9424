// The person editor's "Ulgi" sheet: its rows built with the loading, on the sheet's first
// activation and inside validation, and read back into the person's entitlements.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/Person.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "ui/widgets/BusyCursor.h"

#include <QTabWidget>

bool TframePersonEditor::ReductionSheetVisible() const
{
    return PageControl->isTabVisible(PageControl->indexOf(tsReduction));
}

void TframePersonEditor::BuildReductionRows()
{
    fReductionsSheet->BuildReductionRows(*FPerson, ReadOnly(), dmMain());
}

bool TframePersonEditor::TryBuildReductionRows()
{
    try {
        BuildReductionRows();
        return true;
    } catch (const std::exception &) {
        // The rows are built again when the sheet is first shown, and the failure shown then.
        return false;
    }
}

void TframePersonEditor::ReductionSheetActivated()
{
    if (fReductionLoaded) {
        fReductionsSheet->ScrollToTop();
        return;
    }
    const TBusyCursor busy;
    // The sheet counts as loaded even when building fails: its message is shown once.
    fReductionLoaded = true;
    if (!ReductionSheetVisible())
        return;
    try {
        BuildReductionRows();
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
    }
}

void TframePersonEditor::WriteReductionRows()
{
    if (fReductionLoaded)
        fReductionsSheet->WriteReductionRows(*FPerson);
}
