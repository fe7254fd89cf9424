// An editor window with two real map browsers: tiles events from the page, and the close that
// waits for both browsers.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalScript.h"
#include "ui/browser/EditorBrowserFactory.h"

#include "tests/support/ServerHarness.h"
#include "tests/ui/browser/BrowserTestPages.h"

#include <QUrl>

namespace {

class TEditorMapBrowsers : public TEditorFixture
{
protected:
    std::unique_ptr<IEditorBrowserFactory> Factory = NewEditorBrowserFactory([]() { return true; });
    TSeamGuard<IEditorBrowserFactory *> Installed{&SetEditorBrowserFactory, Factory.get()};
};

TEST_F(TEditorMapBrowsers, TwoTilesEventsGiveTheFirstMapOnceAndTheWindowClosesAfterBothBrowsers)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Mapa"));
    MakeEditor();
    QPointer<QWidget> parent1 = new QWidget(Frame);
    QPointer<QWidget> parent2 = new QWidget(Frame);
    Editor->SetCEFWindowParentBase(1, parent1);
    Editor->SetCEFWindowParentBase(2, parent2);
    Editor->UseBrowser = true;
    Editor->UseBrowser2 = true;
    Editor->LoadURL(1, Page("tiles.html").toString());
    Editor->LoadURL(2, Page("start.html").toString());
    Editor->Initialize(card.get(), femEdit, {});
    int firstMaps = 0, tiles = 0, firstPages2 = 0;
    Editor->OnFirstMapLoaded = [&]() { ++firstMaps; };
    Editor->OnTilesLoaded = [&]() { ++tiles; };
    Editor->OnFirstPageLoad2 = [&]() { ++firstPages2; };

    TModalScript script(*Editor, {[&]() {
                                      ASSERT_TRUE(WaitUntil([&]() { return tiles == 2; }, PageTimeout));
                                      EXPECT_EQ(firstMaps, 1);
                                      EXPECT_EQ(firstPages2, 1);
                                      Click("bitbtnCancel");
                                  },
                                  [&]() {
                                      // Both browsers are asked; the window goes once both have closed.
                                      EXPECT_TRUE(Editor->isHidden());
                                      EXPECT_TRUE(WaitUntil([&]() { return !Editor->IsInModalLoop(); }, PageTimeout));
                                  }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Editor->CloseProtocol().State(), TEditorCloseProtocol::TState::BrowsersClosed);
    // Each window parent is freed once its browser has closed.
    EXPECT_TRUE(WaitUntil([&]() { return !parent1 && !parent2; }));
    EXPECT_EQ(Writes(), 0);
}

} // namespace
