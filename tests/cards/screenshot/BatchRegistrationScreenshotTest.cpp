// The card windows as a clerk sees them on an X display, saved as PNGs for a look: the batch
// registration, opened as the card list's insert opens it, with a card laid on the virtual reader
// of a real pcscd and taken into the batch; the edit window of a blocked card.
#include "cards/model/EmCard.h"
#include "cards/readers/WinSCard.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "cards/widgets/TEmCardManagerFrame.h"
#include "core/users/CurrentUser.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/cards/readers/VirtualCardReader.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Photographs two card windows that open modally from the card record itself, one through its
// insert and one through its edit. The constructor registers the card classes, the server methods,
// the user's privilege and the editors, which the record needs to find its window. Each test then
// lays a callback for the coming modal window, makes the blocking call, and has the callback take
// the picture and cancel. What the callback saw is checked after the call has returned.
class BatchRegistrationScreenshot : public TServerGlobalsFixture
{
protected:
    // FScreens has its initializer, which runs before this body, so the registry stands ready when
    // the card editors are registered in it.
    BatchRegistrationScreenshot()
    {
        RegisterCardClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CardsTag});
        CurrentUser()->SetStringProperty(0, QStringLiteral("Jan Kowalski"));
        RegisterCardEditors(FScreens);
    }

private:
    TScreenRegistry FScreens = Screens();
};

// The window aWindow as shown, once the display has it, into aName of the screenshot folder.
void Photograph(QWidget &aWindow, const char *aName)
{
    // A failed assertion leaves this helper only, and the calling test goes on. A grab before the
    // window is exposed could miss what the display has yet to lay out.
    ASSERT_TRUE(WaitUntil([&]() { return aWindow.isVisible() && aWindow.windowHandle()->isExposed(); }));
    QApplication::processEvents();
    const QString output = ScreenshotPath(aName);
    EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), output)) << output.toStdString();
}

TEST_F(BatchRegistrationScreenshot, ACardReadFromTheVirtualReader)
{
    TVirtualReaderService service;
    QString whyNot;
    if (!service.Start(&whyNot))
        GTEST_SKIP() << "no pcscd with a virtual reader here: " << whyNot.toStdString();
    ASSERT_TRUE(LoadWinSCard());

    const std::unique_ptr<TEmCard> prototype = Create<TEmCard>();
    prototype->SetdmMain(DataModule.get());
    TVirtualCard card;
    QStringList entries;
    // UserInsert returns only after its modal window closes, so the work inside the window is
    // handed over beforehand. The entries are copied out before the cancel, and Ran shows
    // afterwards that a window did come up, which the false answer alone would not.
    TOnModal<TfrmBaseEditor> photograph([&](TfrmBaseEditor &aWindow) {
        auto *frame = qobject_cast<TEMCardManagerEditorFrame *>(aWindow.Frame());
        ASSERT_NE(frame, nullptr);
        // The reply holds the bytes 04 A1 B2 C3 and then 90 00. Taken lowest byte first, the four
        // make 0xC3B2A104, which is 3283263748, the number awaited in the status line.
        ASSERT_TRUE(card.Place(service.CardPort(), QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069"),
                               QByteArray::fromHex("04A1B2C39000")));
        const auto *status = frame->ReaderFrame().findChild<QLineEdit *>(QStringLiteral("edReaderState"));
        ASSERT_TRUE(WaitUntil([&]() { return status->text() == QStringLiteral("Dodano kartę: 3283263748"); }))
            << status->text().toStdString();
        Photograph(aWindow, "card-batch.png");
        const auto *list = frame->findChild<QListWidget *>(QStringLiteral("lbEmCards"));
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(prototype->UserInsert({}, -1, -1));
    ASSERT_TRUE(photograph.Ran);
    EXPECT_EQ(entries, QStringList{QStringLiteral("3283263748")});
}

TEST_F(BatchRegistrationScreenshot, TheEditWindowOfABlockedCard)
{
    server::Database &db = Harness.Server().database();
    // The row is written straight into the table, already blocked; ?1 stands twice, so one user id
    // serves as both the registering and the blocking user. The MAX(ID) below then finds this row.
    db.query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity, RegistrationDate,"
                            " RegistrationUser_ID, BlockedDate, BlockedUser_ID) VALUES ('3283263748', 3, 4,"
                            " '2024-02-01T10:00:00', ?1, '2024-05-01T09:30:00', ?1)"),
             {Harness.UserId()});
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    ASSERT_TRUE(card->ReadFromDatabase(
        static_cast<int>(server::toInt64(db.scalar(QStringLiteral("SELECT MAX(ID) FROM em_cards"))))));
    TOnModal<TfrmBaseEditor> photograph([&](TfrmBaseEditor &aWindow) {
        Photograph(aWindow, "card-editor.png");
        aWindow.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(card->UserEdit({false, false}, -1, -1));
    ASSERT_TRUE(photograph.Ran);
}

} // namespace
