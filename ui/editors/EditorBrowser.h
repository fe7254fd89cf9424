#pragma once

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QWidget;

// A message a map page sent through the program's JavaScript extension: the name of the native
// function and its arguments by index, each a text (QString), a double or an integer (int).
struct TBrowserProcessMessage
{
    QString Name;
    QVariantList Arguments;
};
Q_DECLARE_METATYPE(TBrowserProcessMessage)

// What an embedded browser reports to the window that hosts it, always on the GUI thread.
struct TEditorBrowserEvents
{
    std::function<void()> AfterCreated;
    std::function<void(const TBrowserProcessMessage &)> ProcessMessageReceived;
    // The browser's own window goes: the window parent it sat in may be freed.
    std::function<void()> Closed;
    // The browser has finished closing.
    std::function<void()> BeforeClose;
};

// One embedded browser of an editor window. The browser's view lives in the window parent the
// window gave it (Qt parent); this object only drives it and may outlive it.
class IEditorBrowser
{
public:
    virtual ~IEditorBrowser() = default;
    virtual void LoadURL(const QString &aURL) = 0;
    // Asks the page to close; the browser reports Closed and BeforeClose when it has.
    virtual void CloseBrowser() = 0;
    // Runs aScript in the page; aResult, when given, receives what the script yields (on the GUI
    // thread, later). A browser that cannot run scripts drops them.
    virtual void RunJavaScript(const QString &aScript, std::function<void(const QVariant &)> aResult = {})
    {
        static_cast<void>(aScript);
        static_cast<void>(aResult);
    }
    // Prints the page into a PDF file in landscape with the least margins, without header and
    // footer; aDone(success) once written.
    virtual void PrintToPdf(const QString &aFile, std::function<void(bool)> aDone = {})
    {
        static_cast<void>(aFile);
        if (aDone)
            aDone(false);
    }
    // Shows aHtml as the page (a message browser's way to show a message); false when this
    // browser cannot (no page to show it in, a page too large for it): the caller shows it
    // elsewhere.
    virtual bool LoadHtml(const QString &aHtml)
    {
        static_cast<void>(aHtml);
        return false;
    }
    // What the page shows now; a null image when there is nothing to show.
    virtual QImage Grab() { return QImage(); }
    // Opens the page's developer tools in a window of their own.
    virtual void ShowDevTools() {}
};

// Makes the editor windows' browsers. The program installs one when the browser engine may run
// (no "NoChromiumOnStart.ini"); without one, editor windows create no browser at all.
class IEditorBrowserFactory
{
public:
    virtual ~IEditorBrowserFactory() = default;
    // A browser shown in aWindowParent, or nullptr while the engine cannot make one yet (the
    // window tries again).
    virtual std::unique_ptr<IEditorBrowser> CreateBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents) = 0;
    // A browser for a message's preview, shown in aWindowParent: its pages run no script, fetch
    // nothing but themselves and reach nothing of the program; nullptr as CreateBrowser.
    virtual std::unique_ptr<IEditorBrowser> CreateMessageBrowser(QWidget *aWindowParent, TEditorBrowserEvents aEvents)
    {
        static_cast<void>(aWindowParent);
        static_cast<void>(aEvents);
        return nullptr;
    }
    // Whether the map pages can be reached (asked once per window that shows a map).
    virtual bool InternetAvailable() = 0;
};

// The installed factory (not owned); nullptr when the program runs without the browser engine.
IEditorBrowserFactory *EditorBrowserFactory();
// Installs aFactory and answers the one it replaces.
IEditorBrowserFactory *SetEditorBrowserFactory(IEditorBrowserFactory *aFactory);
