/*
 * Opens the windows for a single card and for a batch of cards and makes them reachable through
 * the screen registry. The entry points arrange the caller's parameters and pass on to one of two
 * window builders. These prepare a modal editor window over the given item under a busy cursor and
 * answer True for OK. Adding a single card takes a detour: it starts an insert on a new batch.
 */
#include "cards/widgets/DBClassesEmCardsHelper.h"

#include "cards/model/EmCard.h"
#include "cards/widgets/TEmCardEditorFrame.h"
#include "cards/widgets/TEmCardManagerFrame.h"
#include "core/objects/DBActions.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

namespace {

const QString CardsTitle = QStringLiteral("Karty");
constexpr int CardEditorWidth = 440;
constexpr int BatchWidth = 650;
constexpr int BatchHeight = 550;
// Given more than five parameters, the sixth asks for the old-style modal window.
constexpr std::size_t OldStyleModalParam = 5;

bool ParamAsBoolean(const TVariantArray &AParams, std::size_t aIndex)
{
    // The checks run before the conversion, so a missing, empty or null parameter counts as false.
    return aIndex < AParams.size() && !AParams[aIndex].IsEmptyOrNull() && AParams[aIndex].AsBoolean();
}

TdmMain *ModuleOf(const TDBActions *aActions)
{
    return aActions ? aActions->dmMain() : nullptr;
}

bool OpenCardScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    auto &card = static_cast<TEmCard &>(aItem);
    switch (aScreen) {
    case TItemScreen::Edit:
        return EditEmCard(card.DBActions(), card, ATop, ALeft, AParams);
    case TItemScreen::Insert:
        return InsertEmCard(card.DBActions(), card, ATop, ALeft, AParams);
    case TItemScreen::ShowProperty:
        return ShowEmCardProperty(card.DBActions(), card, ATop, ALeft, AParams);
    case TItemScreen::ShowHistory:
        break;
    }
    return false;
}

bool OpenBatchScreen(TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams)
{
    // A batch has only an insert window; edit, properties and history requests answer false.
    if (aScreen != TItemScreen::Insert)
        return false;
    auto &manager = static_cast<TEmCardManager &>(aItem);
    return InsertEmCardManager(manager.DBActions(), manager, ATop, ALeft, AParams);
}

} // namespace

bool EditEmCard(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams)
{
    // The caller's parameter 1 moves to index 3 and the rest is dropped. Four parameters are too
    // few to reach OldStyleModalParam, so editing leaves the old-style modal window off.
    const TVariantArray params = {false, 2, 2, ParamAsBoolean(AParams, 1)};
    return ShowEmCardEditor(aActions, aCard, ATop, ALeft, QStringLiteral("Edycja..."), true, false, params);
}

bool ShowEmCardProperty(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams)
{
    // Three parameters go in front, so the caller's own move up by 3: its parameter 2 lands at
    // index 5, where ShowEmCardEditor looks for the old-style flag.
    TVariantArray params = {false, 3, 2};
    params.insert(params.end(), AParams.begin(), AParams.end());
    return ShowEmCardEditor(aActions, aCard, ATop, ALeft, QStringLiteral("Właściwości..."), false, true, params);
}

bool InsertEmCard(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TEmCardManager> manager = Create<TEmCardManager>();
    // aCard gives only its data module; nothing else of it is passed to the batch. The module of
    // aActions is the fallback.
    if (TdmMain *module = aCard.dmMain() ? aCard.dmMain() : ModuleOf(aActions))
        manager->SetdmMain(module);
    return manager->UserInsert(AParams, ATop, ALeft);
}

bool InsertEmCardManager(TDBActions *aActions, TEmCardManager &aManager, int ATop, int ALeft,
                         const TVariantArray &AParams)
{
    return ShowEmCardManagerEditor(aActions, aManager, ATop, ALeft, QStringLiteral("Dodanie..."),
                                   ParamAsBoolean(AParams, 0), AParams);
}

bool ShowEmCardEditor(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const QString &aCaption,
                      bool aSaveToDatabase, bool aReadOnly, const TVariantArray &AParams)
{
    TfrmBaseEditor window;
    {
        const TBusyCursor busy;
        auto *frame = new TframeEmCardEditor;
        window.SetFrame(frame);
        // The window's header, message list and buttons around the card editor.
        const int chrome = window.height() - frame->height();
        frame->SetdmMain(ModuleOf(aActions));
        window.resize(CardEditorWidth, window.height());
        PlaceOverWindow(&window, nullptr);
        window.SaveToDatabase = aSaveToDatabase;
        window.SetCaption(aCaption);
        window.SetTitle(CardsTitle);
        window.ShowModalOldStyle = AParams.size() > OldStyleModalParam && ParamAsBoolean(AParams, OldStyleModalParam);
        window.Initialize(&aCard, aReadOnly, AParams);
        // The height the frame needs is asked for after Initialize, when the card and the
        // parameters have been handed over. With a need of 300 and a chrome of 110 the window
        // becomes 410 high. It is positioned only then, so that centring can use the final size.
        window.resize(CardEditorWidth, frame->HGHT_EmCardEDITOR() + chrome);
        PositionForm(&window, ATop, ALeft);
    }
    return window.ShowModal() == mrOk;
}

bool ShowEmCardManagerEditor(TDBActions *aActions, TEmCardManager &aManager, int ATop, int ALeft,
                             const QString &aCaption, bool aSaveToDatabase, const TVariantArray &AParams)
{
    TfrmBaseEditor window;
    {
        const TBusyCursor busy;
        auto *frame = new TEMCardManagerEditorFrame;
        window.SetFrame(frame);
        frame->SetdmMain(ModuleOf(aActions));
        window.resize(BatchWidth, BatchHeight);
        PlaceOverWindow(&window, nullptr);
        // Set before Initialize and the modal run, so that the frame can handle write errors from
        // the start. The lambda holds the bare frame pointer and is usable only as long as the
        // frame lives.
        window.OnDatabaseItemWriteError = [frame](QObject *aSender, TDatabaseItem *aItem) {
            frame->OnWriteError(aSender, aItem);
        };
        window.SaveToDatabase = aSaveToDatabase;
        window.SetCaption(aCaption);
        window.SetTitle(CardsTitle);
        PositionForm(&window, ATop, ALeft);
        window.Initialize(&aManager, false, AParams);
    }
    return window.ShowModal() == mrOk;
}

void RegisterCardEditors(TScreenRegistry &aRegistry)
{
    aRegistry.RegisterEditor(TEmCard::StaticClass().ClassName(), OpenCardScreen);
    aRegistry.RegisterEditor(TEmCardManager::StaticClass().ClassName(), OpenBatchScreen);
}
