/*
 * Opens the card assignment window for editing and for adding. Both entry points share one helper
 * and differ only in the caption, and the registry entry leads the item's screens to them. The
 * helper sets up the frame and the window, hands over the caller's item itself rather than a copy,
 * and reports whether the window closed with OK.
 */
#include "cards/widgets/DBClassesEmCardXPassangerHelper.h"

#include "cards/model/EmCardXPassanger.h"
#include "cards/widgets/TEmCardXPassangerEditorFrame.h"
#include "core/objects/DBActions.h"
#include "core/objects/DataModuleCalls.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

bool ShowAssignmentEditor(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                          const TVariantArray &AParams, const QString &aCaption)
{
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The busy cursor ends with this block, before the modal window starts to wait for the
        // user.
        const TBusyCursor busy;
        auto *frame = new TFrameEmCardXPassanger;
        // The global data module stands in when there are no actions or they have no module.
        TdmMain *module = AActions && AActions->dmMain() ? AActions->dmMain() : GlobaldmMain();
        frame->SetdmMain(module);
        window->SetFrame(frame);
        // A missing parameter counts as false, so {false} alone opens an editable window that
        // leaves the writing to the caller.
        window->SaveToDatabase = AParams.size() > 1 && AParams[1].AsBoolean();
        // An assignment has no transaction write: the plain one saves it ("SetEmCardXPassanger").
        window->SaveToDatabaseInTransaction = false;
        window->ShowModalOldStyle = true;
        window->SetCaption(aCaption);
        window->SetTitle(QStringLiteral("Karta"));
        PlaceOverWindow(window.get(), nullptr);
        PositionForm(window.get(), ATop, ALeft);
        window->Initialize(&AItem, !AParams.empty() && AParams[0].AsBoolean(), AParams);
    }
    return window->ShowModal() == mrOk;
}

} // namespace

bool EditEmCardXPassanger(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                          const TVariantArray &AParams)
{
    return ShowAssignmentEditor(AActions, AItem, ATop, ALeft, AParams, QStringLiteral("Edycja..."));
}

bool InsertEmCardXPassanger(TDBActions *AActions, TEmCardXPassanger &AItem, int ATop, int ALeft,
                            const TVariantArray &AParams)
{
    return ShowAssignmentEditor(AActions, AItem, ATop, ALeft, AParams, QStringLiteral("Dodanie..."));
}

void ShowEmCardXPassangerProperties(TDBActions *, TEmCardXPassanger &, int, int, const TVariantArray &) {}

void RegisterEmCardXPassangerScreens(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(
        TEmCardXPassanger::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            // The cast is unchecked and relies on this handler being registered under this class's
            // own name.
            auto &assignment = static_cast<TEmCardXPassanger &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditEmCardXPassanger(assignment.DBActions(), assignment, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertEmCardXPassanger(assignment.DBActions(), assignment, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                // The properties call returns nothing, so the handler itself answers false, as for
                // an item left unchanged.
                ShowEmCardXPassangerProperties(assignment.DBActions(), assignment, ATop, ALeft, AParams);
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
}
