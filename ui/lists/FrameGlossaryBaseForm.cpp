// The browse frame's form: the caption bar with the help button, the three toolbars of the tool
// column with their pictures and the message line above the hosted list.
#include "ui/lists/FrameGlossaryBase.h"

#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/widgets/CommonDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

// Builds in a fixed order: the tool column object first, then the frame's own pointers to its
// widgets, then the buttons, the menus, the connections and one final layout. NewButton works
// through FForm and needs the toolbar pointers, so neither can move below the first button. Meant
// to run once per frame, since another run would make new buttons and menus beside the old ones.
void TframeGlossaryBase::BuildForm()
{
    FForm = std::make_unique<TGlossaryToolColumn>(*this);
    stxtCaption = FForm->stxtCaption;
    lblCaption = FForm->lblCaption;
    btnHelp = FForm->btnHelp;
    // Signal to signal: the click is passed straight on and the frame has no help handler of its
    // own. Qt drops the checked flag because HelpRequested takes no argument.
    connect(btnHelp, &QToolButton::clicked, this, &TframeGlossaryBase::HelpRequested);
    pnlChoice = FForm->pnlChoice;
    panTool = FForm->panTool;
    toolbarBase = FForm->toolbarBase;
    toolbarEdit = FForm->toolbarEdit;
    tllbarProperty = FForm->tllbarProperty;
    pMain = FForm->pMain;
    stxtMessage = FForm->stxtMessage;
    // The last argument is the visibility at the start. The four navigation buttons begin hidden
    // while Refresh beside them begins visible. Within a toolbar the buttons stand in the order of
    // these calls, so moving a call moves the button.
    tbtnFirst = NewButton(toolbarBase, QStringLiteral("tbtnFirst"), QStringLiteral("Pierwszy"),
                          QStringLiteral("Pierwsza pozycja"), ggFirst, false);
    tbtnPrior = NewButton(toolbarBase, QStringLiteral("tbtnPrior"), QStringLiteral("Poprzedni"),
                          QStringLiteral("Poprzednia pozycja"), ggPrior, false);
    tbtnNext = NewButton(toolbarBase, QStringLiteral("tbtnNext"), QStringLiteral("Następny"),
                         QStringLiteral("Następna pozycja"), ggNext, false);
    tbtnLast = NewButton(toolbarBase, QStringLiteral("tbtnLast"), QStringLiteral("Ostatni"),
                         QStringLiteral("Ostatnia pozycja"), ggLast, false);
    tbtnRefresh = NewButton(toolbarBase, QStringLiteral("tbtnRefresh"), QStringLiteral("Odśwież"),
                            QStringLiteral("Odśwież widok"), ggRefresh, true);
    tbtnInsert = NewButton(toolbarEdit, QStringLiteral("tbtnInsert"), QStringLiteral("Dodaj"),
                           QStringLiteral("Dodaj pozycję"), ggInsert, true);
    tbtnDelete = NewButton(toolbarEdit, QStringLiteral("tbtnDelete"), QStringLiteral("Usuń"),
                           QStringLiteral("Usuń pozycję"), ggDelete, true);
    tbtnEdit = NewButton(toolbarEdit, QStringLiteral("tbtnEdit"), QStringLiteral("Edytuj"),
                         QStringLiteral("Edytuj pozycję"), ggEdit, true);
    tbtnCopy = NewButton(toolbarEdit, QStringLiteral("tbtnCopy"), QStringLiteral("Kopia"),
                         QStringLiteral("Kopiowanie pozycji"), ggCopy, true);
    // Starts hidden but is connected below like the others, so showing it later is enough to make
    // it work.
    tbRemote = NewButton(toolbarEdit, QStringLiteral("tbRemote"), QStringLiteral("Pobierz zmiany"),
                         QStringLiteral("Pobierz zmiany z serwera Corvanti"), ggRemote, false);
    tbtnHistory = NewButton(toolbarEdit, QStringLiteral("tbtnHistory"), QStringLiteral("Historia"),
                            QStringLiteral("Pokaż historię"), ggHistory, true);
    tbtnMerge = NewButton(toolbarEdit, QStringLiteral("tbtnMerge"), QStringLiteral("Scalanie"),
                          QStringLiteral("Scalanie..."), ggMerge, true);
    tbtnProperies = NewButton(tllbarProperty, QStringLiteral("tbtnProperies"), QStringLiteral("Właściwości"),
                              QStringLiteral("Właściwości pozycji"), ggProperties, true);
    tbtnCurrency = NewButton(tllbarProperty, QStringLiteral("tbtnCurrency"), QStringLiteral("Kursy walut"),
                             QStringLiteral("Kursy walut na dzień"), ggCurrency, false);
    tbtnCompare = NewButton(tllbarProperty, QStringLiteral("tbtnCompare"), QStringLiteral("Porównaj zmiany"),
                            QStringLiteral("Porównanie zmian"), ggCompare, true);
    tbtnRestore = NewButton(tllbarProperty, QStringLiteral("tbtnRestore"), QStringLiteral("tbtnRestore"),
                            QStringLiteral("Przywracanie wersji"), ggRestore, true);
    // The custom buttons start hidden and with -1 in place of a picture index. SetCustomButton
    // gives them their picture, hint and handler, and shows them when there is a handler.
    tbtnCustom1 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom1"), QString(), QString(), -1, false);
    tbtnCustom2 = NewButton(tllbarProperty, QStringLiteral("tbtnCustom2"), QString(), QString(), -1, false);
    tbtnCustom3 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom3"), QStringLiteral("tbtnCustom3"), QString(), -1, false);
    tbtnCustom4 =
        NewButton(tllbarProperty, QStringLiteral("tbtnCustom4"), QStringLiteral("tbtnCustom4"), QString(), -1, false);
    // The loop runs over the addresses of the member pointers, so each assignment sets the member
    // itself. The menus begin empty and belong to the frame, not to a button. ClearButtonMenu and
    // AddMenuEntry use them without a null test, so they must exist before a page configures
    // anything.
    for (QMenu **menu : {&ppmInsert, &ppmEdit, &ppmCopy, &ppmCustom1, &ppmCustom2, &ppmCustom3, &ppmCustom4})
        *menu = new QMenu(this);

    // These connections stay for the frame's whole life. A button switched to InstantPopup opens
    // its menu instead of emitting clicked, so its handler falls silent without a disconnect and
    // works again once ClearButtonMenu restores the mode.
    connect(tbtnFirst, &QToolButton::clicked, this, &TframeGlossaryBase::FirstClick);
    connect(tbtnPrior, &QToolButton::clicked, this, &TframeGlossaryBase::PriorClick);
    connect(tbtnNext, &QToolButton::clicked, this, &TframeGlossaryBase::NextClick);
    connect(tbtnLast, &QToolButton::clicked, this, &TframeGlossaryBase::LastClick);
    connect(tbtnRefresh, &QToolButton::clicked, this, &TframeGlossaryBase::RefreshClick);
    connect(tbtnInsert, &QToolButton::clicked, this, &TframeGlossaryBase::InsertClick);
    connect(tbtnDelete, &QToolButton::clicked, this, &TframeGlossaryBase::DeleteClick);
    connect(tbtnEdit, &QToolButton::clicked, this, &TframeGlossaryBase::EditClick);
    connect(tbtnCopy, &QToolButton::clicked, this, &TframeGlossaryBase::CopyClick);
    connect(tbRemote, &QToolButton::clicked, this, &TframeGlossaryBase::RemoteClick);
    connect(tbtnHistory, &QToolButton::clicked, this, &TframeGlossaryBase::HistoryClick);
    connect(tbtnMerge, &QToolButton::clicked, this, &TframeGlossaryBase::MergeClick);
    connect(tbtnProperies, &QToolButton::clicked, this, &TframeGlossaryBase::PropertiesClick);
    connect(tbtnCurrency, &QToolButton::clicked, this, &TframeGlossaryBase::CurrencyClick);
    connect(tbtnCompare, &QToolButton::clicked, this, &TframeGlossaryBase::CompareClick);
    connect(tbtnRestore, &QToolButton::clicked, this, &TframeGlossaryBase::RestoreClick);
    const std::array<QToolButton *, 4> custom{tbtnCustom1, tbtnCustom2, tbtnCustom3, tbtnCustom4};
    for (int i = 0; i < 4; ++i)
        connect(custom[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i]() {
            // sender() gives the clicked button here only because the frame is the connection's
            // context object and the call is direct.
            QObject *button = sender();
            if (FCustomClick[i])
                FCustomClick[i](button);
            else
                CustomClick(i + 1, button);
        });
    // Comes last, when all the buttons are in their toolbars with their starting visibility.
    ArrangeToolBars();
}

// Only forwards to the tool column object, so it can't be called before BuildForm has created
// FForm.
QToolButton *TframeGlossaryBase::NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption,
                                           const QString &aHint, int aImageIndex, bool aVisible)
{
    return FForm->NewButton(aToolBar, aName, aCaption, aHint, aImageIndex, aVisible);
}

// Uses a static function of the tool column and therefore doesn't need FForm, but aButton is
// dereferenced and must not be null.
void TframeGlossaryBase::SetButtonImage(QToolButton *aButton, int aImageIndex)
{
    TGlossaryToolColumn::SetButtonImage(*aButton, aImageIndex);
}

// The methods that show or hide a toolbar button call this afterwards, as SetCustomButton and
// AddNewButton do.
void TframeGlossaryBase::ArrangeToolBars()
{
    FForm->ArrangeToolBars();
}

// Searches all descendants of the frame by object name, not just the toolbars. The result is
// nullptr when no tool button has that name, so callers must test it.
QToolButton *TframeGlossaryBase::ToolButton(const QString &aName) const
{
    return findChild<QToolButton *>(aName);
}
