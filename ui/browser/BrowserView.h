#pragma once

#include "ui/editors/EditorBrowser.h"

#include <QWebEngineView>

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

signals:
    void ProcessMessageReceived(const TBrowserProcessMessage &aMessage);
    void CloseCompleted();
};
