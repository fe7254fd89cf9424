#pragma once

#include "ui/editors/EditorBrowser.h"

#include <functional>
#include <memory>

class QUrl;
class QWidget;

// The browser engine lives in a library of its own (libtessaria_browser.so), opened on the first
// browser the program makes: a program that makes none (the smoke test, a start beside
// "NoChromiumOnStart.ini") never loads the engine's libraries. This header is all the rest of the
// program sees of it, and names no type of the engine.

// What a start page view reports to its frame.
struct TStartPageEvents
{
    // A page began (aLoading) or finished loading; whether the history can go back or forward.
    std::function<void(bool aLoading, bool aCanGoBack, bool aCanGoForward)> LoadingChanged;
    // The page agreed to close (its unload handlers ran); the view may be deleted.
    std::function<void()> CloseCompleted;
};

enum class TStartPageCommand
{
    Back,
    Forward,
    Stop,
    Reload,
};

// The engine library's services. Its views are plain widgets to the caller; the calls below take
// the widgets NewStartPageView made.
class IBrowserModule
{
public:
    virtual ~IBrowserModule() = default;
    // A browser view for pages from the internet (no extension offered to them), child of aParent.
    virtual QWidget *NewStartPageView(QWidget *aParent, TStartPageEvents aEvents) = 0;
    virtual void Load(QWidget *aView, const QUrl &aURL) = 0;
    virtual void Command(QWidget *aView, TStartPageCommand aCommand) = 0;
    // Asks the page to close; TStartPageEvents::CloseCompleted follows once it agreed.
    virtual void RequestClose(QWidget *aView) = 0;
    // The editor windows' map browsers; InternetAvailable is not the engine's to answer.
    virtual std::unique_ptr<IEditorBrowserFactory> NewEditorBrowserFactory() = 0;
};

// The engine library's one entry point, looked up by this name.
#define TESSARIA_BROWSER_MODULE_ENTRY "TessariaBrowserModule"
extern "C" IBrowserModule *TessariaBrowserModule();

// The engine library, opened on the first call: the entry point when the program itself holds it
// (test programs link the engine), else libtessaria_browser.so from the program's folder or the
// build folder. nullptr (reported once as a warning) when it cannot be opened.
IBrowserModule *BrowserModule();

// Whether a library of the engine (libQt6WebEngine*) is mapped into this process.
bool BrowserEngineLibraryLoaded();
