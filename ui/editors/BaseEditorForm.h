#pragma once

#include "platform/variant/Variant.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/EditorBrowserRelay.h"
#include "ui/editors/EditorCloseProtocol.h"
#include "ui/editors/EditorMainWindow.h"
#include "ui/models/VQMessages.h"
#include "ui/widgets/ModalResult.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeView;
class TClientDataSet;
class TDatabaseItem;
class TFloatingPanel;
class TVQMessageListModel;

using TOnAfterDatabaseItemWrite = std::function<void()>;
using TOnDatabaseItemWriteError = std::function<void(QObject *Sender, TDatabaseItem *DatabaseItem)>;
using TProcAfterDock = std::function<void()>;

// The window in which every data object is edited, inserted or shown: a header with the title,
// one editor frame, a message list and the bottom bar with "Zapisz", "Anuluj" and "OK". It shows
// as an ordinary modal window, floating over the main window's main area, or docked into the main
// window; "Zapisz" validates the frame, copies its values into the item and writes the item.
// Frames that show maps run them in up to three embedded browsers of the window, whose page
// events reach them as the window's map events (TEditorMapEvents) on the GUI thread.
class TfrmBaseEditor : public QDialog, public TEditorMapEvents
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBaseEditor)

public:
    explicit TfrmBaseEditor(QWidget *aOwner = nullptr);
    ~TfrmBaseEditor() override;

    // ---- configuration ----
    TframeBaseEditor *Frame() const { return FFrame; }
    // Takes the frame in: sizes the window to it, parents it, wires its button switch.
    void SetFrame(TframeBaseEditor *aFrame);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &aCaption);
    QString Title() const;
    void SetTitle(const QString &aTitle);
    bool ReadOnly() const { return FReadOnly; }
    TDatabaseItem *DatabaseItem() const { return FDatabaseItem; }
    // The window keeps aItem and frees it with itself (the item's editor was opened for a new
    // object); answers the item for Initialize.
    TDatabaseItem *AdoptDatabaseItem(std::unique_ptr<TDatabaseItem> aItem);
    bool DestroyItemOnExit() const { return FOwnedItem != nullptr; }

    bool SaveToDatabase = true;
    bool SaveToDatabaseInTransaction = false;
    bool HideBtnSave = false;
    bool MainFormDock = false;
    bool ShowModalOldStyle = false;
    bool UseBrowser = false;
    bool UseBrowser2 = false;
    bool UseBrowser3 = false;
    // The list the item was opened from, for previous/next browsing; one of the two.
    QAbstractItemView *FvstData = nullptr; // its items carry the Id in EditorItemIdRole
    static constexpr int EditorItemIdRole = Qt::UserRole + 0x1D;

    TOnBeforeCloseEvent OnBeforeClose;
    TOnAfterDatabaseItemWrite OnAfterDatabaseItemWrite;
    TOnDatabaseItemWriteError OnDatabaseItemWriteError;
    TFrameNotifyEvent OnAfterShow;
    TFrameNotifyEvent OnBeforeChangeItemOnList;

    bool AutoLogout() const { return FAutoLogout; }
    // Set by the main window when it closes every window for an automatic log-out: the window
    // ends with mrCancel without saving.
    void SetAutoLogout(bool aValue);
    bool WasSaveToDatabase() const { return FClose.WasSaveToDatabase(); }
    const TEditorCloseProtocol &CloseProtocol() const { return FClose; }

    void Initialize(TDatabaseItem *ADatabaseItem, TFrameEditorMode AFrameMode, const TVariantArray &AParams);
    void Initialize(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams,
                    TClientDataSet *AGridDataSet = nullptr);

    // ---- showing ----
    // mrOk when the frame was validated, its values copied into the item and the item written
    // (unless SaveToDatabase is off); anything else means nothing was written.
    int ShowModal();
    int ShowModalWizard(QWidget *ADockParent, const TProcAfterDock &AProcAfterDock, bool AShowHelpButton);
    TModalResult ModalResult() const { return FModalResult; }
    // What a button does: sets the result; the window's loop then runs the close.
    void SetModalResult(TModalResult aResult);
    bool IsShownNewStyle() const { return FSavedMainWindow.has_value(); }
    // Whether the window's modal loop runs: shown and waiting for a button.
    bool IsInModalLoop() const { return FLoop != nullptr; }
    // Whether the close a button asked for is being processed (validation, questions, the write).
    bool IsClosing() const { return FClosingModal; }
    // Only while docked in the floating editor panel: the panel fills the main area.
    void Maximize();

    // ---- buttons and header ----
    bool ButtonsEnabled() const;
    void SetButtonsEnabled(bool aValue);
    void DisableFormButtons(QObject *Sender, bool ADisable);
    void SetCustomTitleButton(int aNo, int aImageIndex, const std::function<void()> &aOnClick, const QString &aHint);
    void ResizeWindow(int aWidth, int aHeight);

    // ---- browsers of map frames (aBrowser 1..3) ----
    // Before the window shows, a map frame gives browser aBrowser the widget to sit in (freed by
    // the window once the browser has closed), sets UseBrowser (2, 3), assigns the map events it
    // needs and loads its page.
    void SetCEFWindowParentBase(int aBrowser, QWidget *aWindowParent);
    // The same for a browser that previews messages (the factory's message browser: no script,
    // nothing fetched); it needs no internet connection.
    void SetCEFWindowParentForMessages(int aBrowser, QWidget *aWindowParent);
    void LoadURL(int aBrowser, const QString &aURL);
    // False: the browser's next tiles-loaded event is reported as the first map.
    bool TilesLoaded(int aBrowser) const;
    void SetTilesLoaded(int aBrowser, bool aValue);
    TEditorBrowserRelay *BrowserRelay() const { return FBrowsers; }

    // ---- message list ----
    void MessageAdd(TVQMessageType aType, const QString &aMessag, const void *aData = nullptr);
    void MessageInsert(int aIndex, TVQMessageType aType, const QString &aMessag, const void *aData = nullptr);
    int MessageCount(TVQMessageType aType) const;
    int MessageCount() const;
    void MessageRemove(const void *aData);
    void MessagesClear();
    TVQMessageListModel *Messages() const { return FMessages; }

protected:
    // The area between the header and the message list, where the frame (or a wizard's pages) sit.
    QWidget *Body() const { return FBody; }
    QPushButton *SaveButton() const { return FSave; }
    QPushButton *CancelButton() const { return FCancel; }
    QPushButton *OkButton() const { return FOk; }
    QWidget *BottomBar() const { return FBottom; }
    QFrame *Header() const { return FHeader; }
    QLabel *TitleLabel() const { return FTitle; }
    void SetDatabaseItem(TDatabaseItem *aItem) { FDatabaseItem = aItem; }
    // The close handler that runs once the close query allowed the close; false keeps the window
    // open. The editor's validates, asks about the messages and writes the item.
    virtual bool DoClose();

    void closeEvent(QCloseEvent *aEvent) override;
    void reject() override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void showEvent(QShowEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;

private:
    struct TSavedMainWindow
    {
        QString Caption;
        QSize MinimumSize;
        TMainFormCloseHandler CloseHandler;
        bool Docked = false;
        QPointer<QWidget> Panel; // the floating panel the window sits in
        bool EnableMainArea = true;
    };

    void BuildLayout();
    void UpdatePrevNextButtons();
    void ChangeItemOnList(int aStep);
    void ShowMessagePanel(bool aShow);
    void ApplyDatePickerFormats();
    int RunOrdinaryModal();
    void RunModalLoop(bool aWatchAutoLogout);
    bool Terminating(bool aWatchAutoLogout) const;
    void ProcessModalResult();
    void CloseModal();
    void DockInto(QWidget *aParent, QMargins aMargins);
    void Undock();
    void FloatIn(QWidget *aPanel, QSize aChrome);
    bool MainFormClosing();
    void RestoreMainWindow();
    void LeaveNewStyle();
    std::array<bool, TEditorBrowserRelay::BrowserCount> BrowsersInUse() const;
    void StartBrowsers();
    void BrowserClosed(int aBrowser);

    TframeBaseEditor *FFrame = nullptr;
    TDatabaseItem *FDatabaseItem = nullptr;
    std::unique_ptr<TDatabaseItem> FOwnedItem;
    TClientDataSet *FGridDataSet = nullptr;
    TVariantArray FParams;
    bool FReadOnly = false;
    // The frame asked for the buttons off (DisableFormButtons).
    bool FButtonsDisabled = false;
    bool FAutoLogout = false;
    bool FFirstShow = true;
    int fCurrentUserId = 0;
    TModalResult FModalResult = mrNone;
    TEditorCloseProtocol FClose;
    QEventLoop *FLoop = nullptr;
    bool FWatchAutoLogout = true;
    bool FClosingModal = false;
    std::optional<TSavedMainWindow> FSavedMainWindow;
    QPointer<TFloatingPanel> FWizardPanel;

    QFrame *FHeader = nullptr;
    QLabel *FTitle = nullptr;
    QToolButton *FHelp = nullptr;
    QToolButton *FCustomTitleButton = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FBody = nullptr;
    QWidget *FMessagePanel = nullptr;
    QTreeView *FMessageList = nullptr;
    TVQMessageListModel *FMessages = nullptr;
    QWidget *FBottom = nullptr;
    QPushButton *FSave = nullptr;
    QPushButton *FCancel = nullptr;
    QPushButton *FOk = nullptr;
    QToolButton *FPrev = nullptr;
    QToolButton *FNext = nullptr;
    QObject *FHeaderDragger = nullptr;
    TEditorBrowserRelay *FBrowsers = nullptr;
    bool FAskingBrowsersToClose = false;
};
