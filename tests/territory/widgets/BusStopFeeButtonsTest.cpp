// The fee buttons the territory adds to the tree browse frames of the list pages: hidden until a
// page shows them, available while editing is, refusing without a GUI communication object; the
// fee list and the recount read the selected record from the server first.
#include "territory/widgets/BusStopFeeButtons.h"

#include "platform/exceptions/Exceptions.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/ui/TestCard.h"
#include "tests/ui/lists/BaseLPCTreeViewFixture.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The territory's screens registered as the program's composition does, before the frame is made.
class TTerritoryRegistered
{
protected:
    TTerritoryRegistered()
    {
        RegisterTestCard();
        TScreenRegistry screens = Screens();
        RegisterTerritory(screens);
    }
};

class BusStopFeeButtons : public TTerritoryRegistered, public BaseLPCTreeView
{
protected:
    TBusStopFeeButtons &Buttons() const { return *TBusStopFeeButtons::Of(Frame); }
};

} // namespace

TEST_F(BusStopFeeButtons, WithoutAGUICommunicationObjectAvailabilityRefusesAndTheButtonsDoNothing)
{
    ASSERT_NE(TBusStopFeeButtons::Of(Frame), nullptr);
    Frame.SetGUICommunication(nullptr);
    try {
        emit Frame.AvailabilitySet();
        ADD_FAILURE() << "no refusal";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Nieznana klasa GUIComunication (TframeLPCBaseTreeView)!");
    }
    for (QToolButton *button : {Buttons().tbtnBusStopFeeList, Buttons().tbtnBusStopFeeListReCount})
        EXPECT_NO_THROW(button->click());
    EXPECT_TRUE(Journal.isEmpty());
}

TEST_F(BusStopFeeButtons, AvailableWhileEditingIsAndHiddenUntilAPageShowsThem)
{
    for (const bool canEdit : {true, false, true}) {
        Communication->CanEdit = canEdit;
        emit Frame.AvailabilitySet();
        EXPECT_EQ(Buttons().tbtnBusStopFeeList->isEnabled(), canEdit);
        EXPECT_EQ(Buttons().tbtnBusStopFeeListReCount->isEnabled(), canEdit);
    }

    // The fee buttons are a bus-stop list's: hidden until the page shows them.
    EXPECT_TRUE(Buttons().tbtnBusStopFeeList->isHidden());
    Buttons().SetVisible(true);
    EXPECT_FALSE(Buttons().tbtnBusStopFeeList->isHidden());
    EXPECT_FALSE(Buttons().tbtnBusStopFeeListReCount->isHidden());
    EXPECT_EQ(Buttons().tbtnBusStopFeeList->toolTip(), "Lista opłat");
    EXPECT_EQ(Buttons().tbtnBusStopFeeListReCount->toolTip(), "Przelicz ponownie");
    emit Frame.ListShowing();
    EXPECT_TRUE(Buttons().tbtnBusStopFeeListReCount->isHidden());
    EXPECT_TRUE(Buttons().tbtnBusStopFeeList->isHidden());
}

namespace {

// The fee buttons read the selected record from the server first.
class BusStopFeeButtonsOnServer : public BusStopFeeButtons
{
protected:
    BusStopFeeButtonsOnServer()
    {
        Card = Create<TTestCard>();
        Card->SetName(QStringLiteral("Przystanek Rynek"));
        EXPECT_TRUE(Card->WriteToDatabase());
        Server.Harness.ClearJournal();
        Frame.Frame()->SetDatabaseItem(&Shown);
        Page.SelectedId = Card->Id();
    }
    ~BusStopFeeButtonsOnServer() override { Frame.Frame()->SetDatabaseItem(nullptr); }
    int Writes() const { return static_cast<int>(Server.Requests("SetObject").size()); }

    TDataModuleFixture Server;
    std::unique_ptr<TTestCard> Card;
    std::unique_ptr<TTestCard> ShownOwner = Create<TTestCard>();
    TTestCard &Shown = *ShownOwner;
};

TEST_F(BusStopFeeButtonsOnServer, FeeListReadsTheSelectedRecordFirst)
{
    Buttons().tbtnBusStopFeeList->click();
    EXPECT_EQ(Journal, QStringList{"OtherButtonClick"});
    EXPECT_EQ(Shown.Id(), Card->Id());
    EXPECT_EQ(Shown.Name(), "Przystanek Rynek");
    EXPECT_EQ(Writes(), 0);
}

TEST_F(BusStopFeeButtonsOnServer, RecountWritesTheRecordBackAndSelectsItAgain)
{
    Buttons().tbtnBusStopFeeListReCount->click();
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Journal, (QStringList{"Reload(1,0)", QStringLiteral("SelectItemId(%1)").arg(Card->Id())}));
    EXPECT_EQ(Shown.Name(), "Przystanek Rynek");
}

TEST_F(BusStopFeeButtonsOnServer, ARecordTheServerDoesNotHaveIsNeitherShownNorWritten)
{
    Page.SelectedId = Card->Id() + 1000;
    Buttons().tbtnBusStopFeeList->click();
    Buttons().tbtnBusStopFeeListReCount->click();
    EXPECT_TRUE(Journal.isEmpty());
    EXPECT_EQ(Writes(), 0);
}

} // namespace
