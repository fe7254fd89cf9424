/*
 * Opens the modal editor for a person's reduction in three ways, edit, insert and read-only view,
 * and hooks them into the screen registry. The three wrappers differ in caption, save flag and
 * read-only flag, and all end in ShowPersonReductionEditor, which builds the window, fills it and
 * waits for it to close. The caller's item is edited in place, and the result tells whether the
 * window was closed with OK.
 */
#include "residents/widgets/reductions/DBClassesPersonReductionHelper.h"

#include "core/widgets/VQFormUtils.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionEditorFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <memory>

bool ShowPersonReductionEditor(TPersonReduction &aItem, int ATop, int ALeft, bool aSaveToDatabase, bool aReadOnly,
                               const QString &aCaption, const TVariantArray &AParams)
{
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The busy cursor lasts for this block, so it is gone before the modal loop starts.
        const TBusyCursor busy;
        window->SetFrame(new TframePersonReductionEditor);
        CentreOnScreen(*window);
        window->SaveToDatabase = aSaveToDatabase;
        window->ShowModalOldStyle = true;
        window->SetCaption(aCaption);
        window->SetTitle(QStringLiteral("Ulgi"));
        // One coordinate of 0 or more is enough to leave the centred position; -1 and -1 keep it.
        if (ATop >= 0 || ALeft >= 0)
            PositionForm(window.get(), ATop, ALeft);
        window->Initialize(&aItem, aReadOnly, AParams, nullptr);
    }
    return window->ShowModal() == mrOk;
}

bool EditPersonReduction(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    // The emptiness test guards front(); without parameters nothing is saved from here.
    const bool save = !AParams.empty() && AParams.front().AsBoolean();
    return ShowPersonReductionEditor(aItem, ATop, ALeft, save, false, QStringLiteral("Edycja..."), AParams);
}

bool InsertPersonReduction(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    // Emptied before the window opens, so the item stays empty when the user cancels.
    aItem.Clear();
    const bool save = !AParams.empty() && AParams.front().AsBoolean();
    return ShowPersonReductionEditor(aItem, ATop, ALeft, save, false, QStringLiteral("Dodanie..."), AParams);
}

void ShowPersonReductionProperty(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    ShowPersonReductionEditor(aItem, ATop, ALeft, false, true, QStringLiteral("Właściwości..."), AParams);
}

void RegisterPersonReductionScreens(TScreenRegistry &aScreens)
{
    aScreens.RegisterEditor(
        TPersonReduction::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            // The cast is unchecked. It relies on the registration under this class name, so that
            // items of this class alone arrive here.
            auto &reduction = static_cast<TPersonReduction &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditPersonReduction(reduction, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertPersonReduction(reduction, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowPersonReductionProperty(reduction, ATop, ALeft, AParams);
                // A view changes nothing, so it reports false like a cancelled edit.
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
}
