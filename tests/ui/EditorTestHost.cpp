/*
 * Builds a bare main window for editor tests and registers it as the editors' main window while it
 * exists. The constructor keeps the window registered before and the destructor puts it back, so
 * nested hosts must be destroyed in reverse order.
 */
#include "tests/ui/EditorTestHost.h"

#include <QCloseEvent>
#include <QVBoxLayout>

// FPrevious is declared last, so the host registers itself once the client, main area and caption
// widgets exist. The floating panel is still null at that moment.
TEditorTestHost::TEditorTestHost()
    : FClient(new QWidget), FMainArea(new QWidget), FFloatingPanel(nullptr), FCaption(new QLabel),
      FPrevious(SetEditorMainWindow(this))
{
    setWindowTitle(QStringLiteral("Tessaria"));
    FClient->setObjectName(QStringLiteral("pClient"));
    FMainArea->setObjectName(QStringLiteral("pMainArea"));
    FCaption->setObjectName(QStringLiteral("lblFloatingEditorCaption"));
    auto *client = new QVBoxLayout(FClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(FMainArea);
    // A child of FClient but not in its layout, so the panel can lie over the main area without
    // taking space from it.
    FFloatingPanel = new QWidget(FClient);
    FFloatingPanel->setObjectName(QStringLiteral("pFloatingEditor"));
    FFloatingPanel->setAutoFillBackground(true);
    FFloatingPanel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCaption);
    layout->addWidget(FClient, 1);
    resize(1400, 900);
}

TEditorTestHost::~TEditorTestHost()
{
    SetEditorMainWindow(FPrevious);
}

void TEditorTestHost::closeEvent(QCloseEvent *aEvent)
{
    // With no handler set the window simply closes; a handler that returns false keeps it open.
    if (FCloseHandler && !FCloseHandler())
        aEvent->ignore();
    else
        aEvent->accept();
}
