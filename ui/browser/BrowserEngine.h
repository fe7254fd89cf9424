#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QWebEnginePage;
class QWebEngineProfile;

// The program's browser engine. Nothing of it runs until the first call of BrowserProfile(): a
// program started beside "NoChromiumOnStart.ini" (the start-up reads it into NoChromiumOnStart())
// never calls it, and so starts no engine process.

// The one profile every browser view of the program uses, made on the first call (GUI thread,
// after the application object): its cache under the user's cache folder, emptied; its cookies
// deleted; Polish as the pages' language. Lives as long as the application object.
QWebEngineProfile *BrowserProfile();

// The prints in flight in the program's pages, and the pages views leave behind while they still
// print (TBrowserView): the engine fails when a page goes, or the engine itself stops, while it
// prints. A child of the application made just before the profile, so freed before it; when the
// program's event loop ends it waits (at most PrintsAtEndWait) for the prints to be written.
class TPrintingPages final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TPrintingPages)

public:
    static constexpr std::chrono::seconds PrintsAtEndWait{30};

    explicit TPrintingPages(QObject *aParent);

    // A print of aPage has started; it counts until the page reports it written.
    void Started(QWebEnginePage *aPage);
    int Printing() const { return FPrinting; }
    // Takes aPage (and aOwnProfile, the page's own profile, or null) until its prints are
    // written, then frees both.
    void Keep(QWebEnginePage *aPage, QObject *aOwnProfile, int aPrinting);

private:
    void WaitForPrints();

    int FPrinting = 0;
};

// The program's TPrintingPages; none before the profile.
TPrintingPages *PrintingPagesKeeper();

// Whether BrowserProfile() has made the engine's profile in this process.
bool BrowserEngineCreated();
