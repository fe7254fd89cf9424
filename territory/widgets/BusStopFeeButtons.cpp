/*
 * Attaches two fee buttons to a tree browse frame and ties them to that frame's signals and
 * selection. The helper is a child object of the frame, so it lives as long as the frame does, and
 * Of finds it again by object name. The frame's signals hide the buttons when a list is about to
 * show and refresh their enabled state. A click first gets the prepared communication object and
 * then reads the selected item, and it ends quietly if either step fails. RegisterTerritory hooks
 * the helper into the list frames along with the territory's other screens.
 */
#include "territory/widgets/BusStopFeeButtons.h"

#include "core/objects/BaseGUICommunication.h"
#include "core/objects/BasicClasses.h"
#include "territory/widgets/DriverStreetEditor.h"
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"
#include "territory/widgets/calendar/DBClassesCalendarAndSymbolHelper.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/IconTable.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QToolButton>

TBusStopFeeButtons::TBusStopFeeButtons(TframeLPCBaseTreeView &aFrame) : QObject(&aFrame), FFrame(aFrame)
{
    // Of searches for this very name, so the two strings must change together.
    setObjectName(QStringLiteral("BusStopFeeButtons"));
    tbtnBusStopFeeListReCount = aFrame.AddPropertyButton(QStringLiteral("tbtnBusStopFeeListReCount"), QString(),
                                                         QStringLiteral("Przelicz ponownie"), ggRemote);
    tbtnBusStopFeeList = aFrame.AddPropertyButton(QStringLiteral("tbtnBusStopFeeList"), QStringLiteral("Lista opłat"),
                                                  QStringLiteral("Lista opłat"), ggCurrency);
    connect(tbtnBusStopFeeList, &QToolButton::clicked, this, &TBusStopFeeButtons::FeeListClick);
    connect(tbtnBusStopFeeListReCount, &QToolButton::clicked, this, &TBusStopFeeButtons::ReCountClick);
    // The buttons go away for whichever list comes next; a page that wants them has to call
    // SetVisible(true) afterwards.
    connect(&aFrame, &TframeLPCBaseTreeView::ListShowing, this, [this]() { SetVisible(false); });
    connect(&aFrame, &TframeLPCBaseTreeView::AvailabilitySet, this, &TBusStopFeeButtons::SetAvailability);
}

TBusStopFeeButtons *TBusStopFeeButtons::Of(const TframeLPCBaseTreeView &aFrame)
{
    // Only direct children are searched, so the helper of a frame nested deeper is not mistaken
    // for this frame's own.
    return aFrame.findChild<TBusStopFeeButtons *>(QStringLiteral("BusStopFeeButtons"), Qt::FindDirectChildrenOnly);
}

void TBusStopFeeButtons::SetVisible(bool aValue)
{
    tbtnBusStopFeeList->setVisible(aValue);
    tbtnBusStopFeeListReCount->setVisible(aValue);
}

void TBusStopFeeButtons::SetAvailability()
{
    const bool enabled = FFrame.Communication().CanEditItem();
    tbtnBusStopFeeList->setEnabled(enabled);
    tbtnBusStopFeeListReCount->setEnabled(enabled);
}

void TBusStopFeeButtons::FeeListClick()
{
    TBaseGUICommunication *communication = FFrame.PreparedCommunication();
    // The order matters: the item is read only once a communication object exists, and the fee
    // list opens only after a successful read.
    if (communication && FFrame.ReadSelectedItem())
        communication->OtherButtonClick();
}

// The server computes the fees again when the record is written back unchanged.
void TBusStopFeeButtons::ReCountClick()
{
    TBaseGUICommunication *communication = FFrame.PreparedCommunication();
    if (!communication)
        return;
    const TBusyCursor busy;
    if (!FFrame.ReadSelectedItem())
        return;
    TDatabaseItem &item = *communication->DataBaseItem();
    // The user edited nothing, so the record is marked as changed by hand before it is written.
    item.SetChanged(true);
    if (!item.WriteToDatabase())
        return;
    // The id is copied before the reload, so that finding the row again does not depend on what
    // the reload does to the item.
    const int id = item.Id();
    FFrame.DoReload(false);
    if (ILPCListPage *page = FFrame.Page())
        page->SelectItemId(id);
}

void RegisterTerritory(TScreenRegistry &aRegistry)
{
    RegisterDriverStreetScreens(aRegistry);
    RegisterTerritorialDivisionScreens(aRegistry);
    RegisterCalendarAndSymbolEditors(aRegistry);
    // The new object is not lost: its constructor passes the frame as QObject parent, and the
    // frame deletes it.
    aRegistry.RegisterListFrameExtension(QStringLiteral("territory.BusStopFeeButtons"),
                                         [](TframeLPCBaseTreeView &aFrame) { new TBusStopFeeButtons(aFrame); });
}
