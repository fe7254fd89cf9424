#pragma once

#include "ui/editors/EditorBrowser.h"

#include <QWebEngineView>

#include <functional>

class QPageLayout;

// A browser view of the program, on the program's profile (made on first use). A view that
// hosts a map also offers its pages the external2022 extension and reports their calls as
// ProcessMessageReceived, queued to the GUI thread; any other view (the start page, which shows
// pages from the internet) offers nothing. A message view shows a message's preview on a page of
// its own (TMessagePage), which runs no script and fetches nothing.
class TBrowserView final : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY(TBrowserView)

public:
    enum TKind
    {
        bkPlain,
        bkMap,
        bkMessage,
    };

    TBrowserView(TKind aKind, QWidget *aParent);
    ~TBrowserView() override;

    // Asks the page to close (its unload handlers run); CloseCompleted follows once it agreed.
    void RequestClose();

    // Prints the page into aFile (the page's pdfPrintingFinished tells when it is written). The
    // engine fails when a page is freed while it prints: a view freed before then leaves its page
    // behind, without a view, until the engine has written the file.
    void PrintToPdf(const QString &aFile, const QPageLayout &aLayout);

    // Runs aScript in the page; aResult gets its value unless the view is freed first (the engine
    // answers every script still running when its page goes, with no value, from inside the
    // page's destruction).
    void RunJavaScript(const QString &aScript, std::function<void(const QVariant &)> aResult);

signals:
    void ProcessMessageReceived(const TBrowserProcessMessage &aMessage);
    void CloseCompleted();

private:
    int FPrinting = 0;   // prints started and not yet written
    bool FGoing = false; // the view is being freed
};
