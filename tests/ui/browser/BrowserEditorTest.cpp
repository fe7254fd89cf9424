// An editor window with two real map browsers: tiles events from the page, and the close that
// waits for both browsers; and a message browser that runs and fetches nothing.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalScript.h"
#include "ui/browser/EditorBrowserFactory.h"
#include "ui/browser/MessagePage.h"

#include "tests/support/ServerHarness.h"
#include "tests/ui/browser/BrowserTestPages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QUrl>
#include <QWebEngineView>

namespace {

// Runs an editor window's modal loop with real browsers inside it. Each fixture installs a browser
// factory for the length of a test; the test then prepares the editor, attaches handlers and hands
// a script of steps to TModalScript before calling ShowModal. The steps work while ShowModal
// blocks: they wait for page events, click Cancel and wait for the loop to end. What they gather
// in local variables can be checked after ShowModal returns.
class TEditorMapBrowsers : public TEditorFixture
{
protected:
    std::unique_ptr<IEditorBrowserFactory> Factory = NewEditorBrowserFactory([]() { return true; });
    // Declared after Factory and so destroyed before it: the guard goes while the pointer it was
    // given is still valid.
    TSeamGuard<IEditorBrowserFactory *> Installed{&SetEditorBrowserFactory, Factory.get()};
};

TEST_F(TEditorMapBrowsers, TwoTilesEventsGiveTheFirstMapOnceAndTheWindowClosesAfterBothBrowsers)
{
    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Mapa"));
    MakeEditor();
    // A QPointer becomes null when its widget is deleted, which is how the end of the test sees
    // that the parents are gone.
    QPointer<QWidget> parent1 = new QWidget(Frame);
    QPointer<QWidget> parent2 = new QWidget(Frame);
    Editor->SetCEFWindowParentBase(1, parent1);
    Editor->SetCEFWindowParentBase(2, parent2);
    Editor->UseBrowser = true;
    Editor->UseBrowser2 = true;
    // The two browsers get different pages: the tiles events are expected from the first, the
    // first-page event from the second.
    Editor->LoadURL(1, Page("tiles.html").toString());
    Editor->LoadURL(2, Page("start.html").toString());
    Editor->Initialize(card.get(), femEdit, {});
    int firstMaps = 0, tiles = 0, firstPages2 = 0;
    // Attached before ShowModal, so the counters are ready when its loop delivers the page events.
    Editor->OnFirstMapLoaded = [&]() { ++firstMaps; };
    Editor->OnTilesLoaded = [&]() { ++tiles; };
    Editor->OnFirstPageLoad2 = [&]() { ++firstPages2; };

    TModalScript script(*Editor, {[&]() {
                                      // Waiting for the second tiles event is what gives the next
                                      // check its meaning: with two events in, the first map must
                                      // still have been reported once.
                                      ASSERT_TRUE(WaitUntil([&]() { return tiles == 2; }, PageTimeout));
                                      EXPECT_EQ(firstMaps, 1);
                                      EXPECT_EQ(firstPages2, 1);
                                      Click("bitbtnCancel");
                                  },
                                  [&]() {
                                      // Both browsers are asked; the window goes once both have closed.
                                      EXPECT_TRUE(Editor->isHidden());
                                      // The window is already hidden while its modal loop still
                                      // runs; the loop may end only after the browsers have
                                      // closed.
                                      EXPECT_TRUE(WaitUntil([&]() { return !Editor->IsInModalLoop(); }, PageTimeout));
                                  }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    // Guards against a ShowModal that returned before the steps had all run, in which case their
    // checks would be missing.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(Editor->CloseProtocol().State(), TEditorCloseProtocol::TState::BrowsersClosed);
    // Each window parent is freed once its browser has closed.
    EXPECT_TRUE(WaitUntil([&]() { return !parent1 && !parent2; }));
    // Cancelling must leave the stored card untouched.
    EXPECT_EQ(Writes(), 0);
}

} // namespace

namespace {

// An editor window's message browser: a message's scripts do not run, what it names is never
// fetched, and the browser comes up without an internet connection.
class TEditorMessageBrowser : public TEditorFixture
{
protected:
    // The answer false stands for the missing connection; the message browser must come up all the
    // same.
    std::unique_ptr<IEditorBrowserFactory> Factory = NewEditorBrowserFactory([]() { return false; });
    TSeamGuard<IEditorBrowserFactory *> Installed{&SetEditorBrowserFactory, Factory.get()};
};

TEST_F(TEditorMessageBrowser, AMessageRunsNoScriptAndFetchesNothingItNames)
{
    // Where the message's picture, style sheet and frame point: nothing may connect.
    QTcpServer elsewhere;
    // Without a port number the system picks a free one, which goes into the addresses below.
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QString there = QStringLiteral("http://127.0.0.1:%1/").arg(elsewhere.serverPort());
    // The message carries its own probes: the script would change the title, and the style sheet,
    // picture and frame would each connect to the server above.
    const QString message = QStringLiteral("<html><head><title>Wiadomość</title><link rel=\"stylesheet\" href=\"") +
                            there +
                            QStringLiteral("styl.css\"></head><body><p>Karta czeka na odbiór.</p>"
                                           "<script>document.title = 'skrypt';</script><img src=\"") +
                            there + QStringLiteral("obraz.png\"><iframe src=\"") + there +
                            QStringLiteral("ramka.html\"></iframe></body></html>");

    std::unique_ptr<TTestCard> card = StoredCard(QStringLiteral("Wiadomość"));
    MakeEditor();
    QPointer<QWidget> area = new QWidget(Frame);
    Editor->UseBrowser = true;
    // Makes browser 1 a message browser, in contrast to the map browsers' SetCEFWindowParentBase.
    Editor->SetCEFWindowParentForMessages(1, area);
    Editor->Initialize(card.get(), femEdit, {});
    bool firstPage = false;
    Editor->OnFirstPageLoad = [&]() { firstPage = true; };

    QString title, text;
    int refused = 0;
    TModalScript script(*Editor,
                        {[&]() {
                             // The browser's own first page has to be through before the message
                             // is loaded.
                             ASSERT_TRUE(WaitUntil([&]() { return firstPage; }, PageTimeout));
                             IEditorBrowser *browser = Editor->BrowserRelay()->Browser(1);
                             ASSERT_NE(browser, nullptr);
                             auto *view = area->findChild<QWebEngineView *>();
                             ASSERT_NE(view, nullptr);
                             bool loaded = false;
                             // Connected only now, after the first page and before LoadHtml, so
                             // that the flag belongs to the message.
                             QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
                             ASSERT_TRUE(browser->LoadHtml(message));
                             ASSERT_TRUE(WaitUntil([&]() { return loaded; }, PageTimeout));
                             bool read = false;
                             // The text comes through a callback. A separate flag marks its
                             // arrival, since an empty text would be a valid answer and should
                             // fail the check on the text, not the wait.
                             view->page()->toPlainText([&](const QString &aText) {
                                 text = aText;
                                 read = true;
                             });
                             ASSERT_TRUE(WaitUntil([&]() { return read; }, PageTimeout));
                             // Title and count are copied before the click on Cancel, because the
                             // view closes with the editor.
                             title = view->title();
                             // The cast is unchecked and relies on the message browser's view
                             // having a TMessagePage.
                             refused = static_cast<TMessagePage *>(view->page())->RefusedRequests();
                             Click("bitbtnCancel");
                         },
                         [&]() { EXPECT_TRUE(WaitUntil([&]() { return !Editor->IsInModalLoop(); }, PageTimeout)); }});
    EXPECT_EQ(Editor->ShowModal(), mrCancel);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(text.contains(QStringLiteral("Karta czeka na odbiór."))) << text.toStdString();
    EXPECT_EQ(title, QStringLiteral("Wiadomość")) << "the message's script ran";
    // The message names three addresses, but the test asks only for one refusal or more, not for
    // an exact count.
    EXPECT_GE(refused, 1);
    // QTcpServer notices a connection through the event loop, so one round is run before asking
    // it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(elsewhere.hasPendingConnections()) << "the message fetched what it names";
    // The rule is also checked directly: network and file addresses are refused, while a data
    // address, which carries its content in itself, is let through.
    EXPECT_FALSE(TMessagePage::Allowed(QUrl(there + QStringLiteral("obraz.png"))));
    EXPECT_FALSE(TMessagePage::Allowed(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(TMessagePage::Allowed(QUrl(QStringLiteral("data:image/png;base64,iVBORw0KGgo="))));
}

} // namespace
