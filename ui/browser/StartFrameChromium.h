#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;
class IBrowserModule;
enum class TStartPageCommand;

// The start page of the main window: the toolbar "Nawigator" (Strona główna, Wstecz, Wprzód,
// Stop, Odśwież), the browser area and a status line that shows "Wczytywanie..." while a page
// loads. The page is the maker's online start page for this version; the environment variable
// TESSARIA_START_PAGE_URL, when set, names another address (tests and the demo give a local page,
// since the maker's server is out of reach there).
//
// Use from the main window:
//   auto *frame = new TframeStartChromium(tsStart);   // no browser engine runs yet
//   frame->CreateBrowser();     // when the window shows, unless "NoChromiumOnStart.ini" is there
//   frame->CloseBrowser();      // at close; BrowserBeforeClose follows when the page has closed
// The start page never offers its pages the map pages' external2022 extension.
class TframeStartChromium final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeStartChromium)

public:
    explicit TframeStartChromium(QWidget *aParent);
    ~TframeStartChromium() override;

    // The address the start page opens: the one set, else the maker's start page.
    QString URL() const;
    void SetURL(const QString &aURL) { fUrl = aURL; }

    // Makes the browser in the browser area and loads the start page: the engine library is opened
    // and the engine starts here. Does nothing when the browser exists or the engine library
    // cannot be opened (reported as a warning).
    void CreateBrowser();
    bool BrowserCreated() const;
    // Asks the page to close; BrowserBeforeClose follows (at once when no browser was made).
    void CloseBrowser();

    // Loads URL once, until Home asks again.
    void OpenWeb(int FirmNo);
    // The home button: loads the start page again (the main window's Start view clicks it).
    void Home();
    // The browser view (a TBrowserView of the engine library), or nullptr.
    QWidget *Browser() const;

signals:
    void BrowserBeforeClose();

private:
    void Refresh();
    void LoadingStateChanged(bool aLoading, bool aCanGoBack, bool aCanGoForward);
    void Navigate(TStartPageCommand aCommand);

    bool FInit = false;
    int FFirmNo = 0;
    QString fUrl;
    IBrowserModule *FEngine = nullptr;
    QPointer<QWidget> FView;
    bool FClosing = false;
    QWidget *FArea = nullptr;
    QToolButton *FHome = nullptr;
    QToolButton *FBack = nullptr;
    QToolButton *FForward = nullptr;
    QToolButton *FStop = nullptr;
    QToolButton *FRefresh = nullptr;
    QLabel *FInfo = nullptr;
    QProgressBar *FProgress = nullptr;
};

// The maker's start page for this version ("?ver=" and the version without its dots), or the
// address in TESSARIA_START_PAGE_URL when that is set.
QString StartPageURL();
