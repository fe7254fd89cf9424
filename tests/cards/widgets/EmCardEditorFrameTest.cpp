// The card editor headless: which dates can be ticked in each use, its heights and rows by the
// options, and, against the project's server, the edit window that blocks and unblocks a card and
// the properties window that saves nothing, both reached through the card's own operations.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardObjectFromJSON.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/TEmCardEditorFrame.h"
#include "core/users/CurrentUser.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/LabelContrast.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Gives a test a server whose clerk holds the cards privilege, with the card classes and editors
// registered. The tests use it in three ways: a TframeEmCardEditor prepared directly with its
// options, the modal windows opened through the card's UserEdit and UserShowProperty, and the JSON
// client called with no window at all. StoreBlockedCard writes the starting row straight into the
// database and Column reads the outcome back from there, so results are checked apart from the
// client code.
class EmCardEditor : public TServerGlobalsFixture
{
protected:
    EmCardEditor()
    {
        RegisterCardClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CardsTag});
        // This is the name edBlockedUser shows once the clerk ticks the blocking date. It must
        // differ from the user made in StoreBlockedCard, or a test could not tell who signed a
        // blocking.
        CurrentUser()->SetStringProperty(0, QStringLiteral("Jan Kowalski"));
        TScreenRegistry screens = Screens();
        RegisterCardEditors(screens);
    }

    static TDateTimePicker *Picker(const QWidget &aFrame, const char *aName)
    {
        // aName has to be the object name of a picker inside aFrame: findChild gives null for any
        // other name, and the callers use the pointer at once.
        return aFrame.findChild<TDateTimePicker *>(QLatin1String(aName));
    }
    static QString Field(const QWidget &aFrame, const char *aName)
    {
        return aFrame.findChild<QLineEdit *>(QLatin1String(aName))->text();
    }
    // A click on the picker's check box, as the user ticks it.
    static void Tick(TDateTimePicker *aPicker) { aPicker->findChild<QCheckBox *>()->click(); }

    // A card stored blocked by another user.
    qint64 StoreBlockedCard()
    {
        server::Database &db = Harness.Server().database();
        // A second user, so that the stored blocking belongs to someone other than the clerk who
        // runs the editor.
        const qint64 other = Harness.Server().addUser(QStringLiteral("anna"), QStringLiteral("tajne-haslo"),
                                                      QStringLiteral("Anna Nowak"));
        // The one bound id fills both RegistrationUser_ID and BlockedUser_ID, since ?1 stands
        // twice. No disposal is given. Later tests lean on these values: type 3 and capacity 4 for
        // the texts of the properties window, and 10:00:00 for the registration time that a save
        // has to keep.
        db.query(QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity, RegistrationDate,"
                                " RegistrationUser_ID, BlockedDate, BlockedUser_ID) VALUES ('3283263748', 3, 4,"
                                " '2024-02-01T10:00:00', ?1, '2024-05-01T09:30:00', ?1)"),
                 {other});
        // The card just inserted has the highest ID, as nothing else is inserted between the two
        // statements.
        return server::toInt64(db.scalar(QStringLiteral("SELECT MAX(ID) FROM em_cards")));
    }
    server::SqlValue Column(const char *aColumn, qint64 aId)
    {
        // A column name cannot be bound as a parameter, so it is pasted into the text and only the
        // id is bound; pass column names written in the test. The raw value is returned so that a
        // caller can still tell NULL from 0.
        return Harness.Server().database().scalar(
            QStringLiteral("SELECT %1 FROM em_cards WHERE ID = ?1").arg(QLatin1String(aColumn)), {aId});
    }
};

TEST_F(EmCardEditor, EachUseLetsItsOwnDatesBeTicked)
{
    struct Case
    {
        const char *what;
        bool readOnly;
        TVariantArray params;
        bool blocking;
        bool disposal;
    };
    // A read-only frame locks both dates. In an editable one the fourth parameter decides about
    // the disposal: false, a card alone, leaves it open, while true, a resident's card, locks it
    // and leaves the blocking open. The batch case passes three parameters, so the frame must also
    // cope without the fourth.
    const Case cases[] = {
        {"edit of a card alone", false, {false, 2, 2, false}, true, true},
        {"edit of a resident's card", false, {false, 2, 2, true}, true, false},
        {"properties", true, {false, 3, 2, false}, false, false},
        {"batch registration", true, {false, 1, 1}, false, false},
    };
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetCardNumber(QStringLiteral("3283263748"));
    for (const Case &c : cases) {
        // A new frame for each case, so no enabled state is carried over from the case before. The
        // next test reuses one frame on purpose.
        TframeEmCardEditor frame;
        frame.PrepareInterface(card.get(), c.readOnly, c.params);
        EXPECT_EQ(Picker(frame, "dtpBlockedDate")->isEnabled(), c.blocking) << c.what;
        EXPECT_EQ(Picker(frame, "dtDisposalDate")->isEnabled(), c.disposal) << c.what;
        // The card number and the registration date stay locked in all four uses, the editable
        // ones included.
        EXPECT_TRUE(frame.findChild<QLineEdit *>(QStringLiteral("edCardNumber"))->isReadOnly()) << c.what;
        EXPECT_FALSE(Picker(frame, "dtRegistrationDate")->isEnabled()) << c.what;
    }
}

TEST_F(EmCardEditor, TheHeightAndTheRowsFollowTheOptions)
{
    struct Case
    {
        TVariantArray params;
        int height;
        bool company;
        bool blockingRows;
    };
    // The first parameter turns the company row on, which is worth 30 px: 315 against 285. With 1,
    // 1 as the other two, the blocking and disposal rows go as well and take another 120 px: 285 -
    // 120 = 165.
    const Case cases[] = {
        {{true, 2, 2}, 315, true, true},
        {{false, 2, 2}, 285, false, true},
        {{false, 1, 1}, 165, false, false},
        // The same frame prepared again: the company row comes back in its place.
        {{true, 3, 2}, 315, true, true},
    };
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    TframeEmCardEditor frame;
    EXPECT_EQ(frame.size(), QSize(434, 315));
    const QWidget *company = frame.findChild<QLabel *>(QStringLiteral("lblCompany"));
    const QWidget *registration = frame.findChild<QLabel *>(QStringLiteral("lblRegistrationDate"));
    // Both positions are taken before the first PrepareInterface, while the frame still has its
    // full layout. Read later, they could already be the moved ones and the comparison in the loop
    // would prove nothing.
    const int companyTop = company->y();
    const int registrationTop = registration->y();
    for (const Case &c : cases) {
        frame.PrepareInterface(card.get(), true, c.params);
        EXPECT_EQ(frame.HGHT_EmCardEDITOR(), c.height);
        EXPECT_EQ(frame.height(), c.height);
        EXPECT_EQ(company->isHidden(), !c.company);
        // Without the company row the registration row moves up into its place; with it, the row
        // must be back at its first position, which the last case checks after two cases without a
        // company.
        EXPECT_EQ(registration->y(), c.company ? registrationTop : companyTop);
        // isHidden tells whether the widget itself was hidden. isVisible would be false for every
        // child here, because the frame is never shown.
        EXPECT_EQ(Picker(frame, "dtpBlockedDate")->isHidden(), !c.blockingRows);
        EXPECT_EQ(Picker(frame, "dtDisposalDate")->isHidden(), !c.blockingRows);
        // Every row shown lies inside the frame.
        for (const QWidget *child : frame.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden()) {
                // Only direct children are taken, so their geometry is in the frame's own
                // coordinates and can be held against its height.
                EXPECT_LE(child->geometry().bottom(), c.height) << child->objectName().toStdString();
            }
        }
    }
}

TEST_F(EmCardEditor, ANumberThatIsNoCardNumberKeepsTheWindowOpen)
{
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    // Empty, negative and partly non-digit numbers must be refused. The last one is a proper
    // number between blanks: trimmed it equals 3283263748, so it is the one case expected to pass.
    for (const char *number : {"", "-1", "12a", " 3283263748 "}) {
        card->SetCardNumber(QString::fromLatin1(number));
        TframeEmCardEditor frame;
        frame.PrepareInterface(card.get(), false, {false, 2, 2});
        const bool valid = QByteArray(number).trimmed() == "3283263748";
        EXPECT_EQ(frame.IsValid(), valid) << number;
        EXPECT_EQ(frame.Validate(), valid) << number;
        // Read after Validate has run: the error frame around the number must be there exactly
        // when the number was refused.
        EXPECT_EQ(frame.Errors().GetFrameVisible(frame.findChild<QLineEdit *>(QStringLiteral("edCardNumber"))), !valid)
            << number;
    }
}

TEST_F(EmCardEditor, UntickingABlockedCardClearsItsDateAndUserAndTickingSignsItWithTheClerk)
{
    const qint64 id = StoreBlockedCard();
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetdmMain(DataModule.get());
    ASSERT_TRUE(card->ReadFromDatabase(static_cast<int>(id)));
    ASSERT_EQ(card->BlockedUserName(), QStringLiteral("Anna Nowak"));

    // The desk opens a resident's card: [docked, of an assignment].
    TOnModal<TfrmBaseEditor> unblock([&](TfrmBaseEditor &aWindow) {
        // These checks run while UserEdit below holds the window open, which is why the handler is
        // set up before that call. Ran is asserted afterwards, as a window that never came up
        // would leave all of this unchecked.
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
        EXPECT_EQ(aWindow.Title(), QStringLiteral("Karty"));
        // The editor without its company row, whole inside the window.
        EXPECT_EQ(aWindow.width(), 440);
        EXPECT_EQ(aWindow.Frame()->height(), 315 - 30);
        QWidget &frame = *aWindow.Frame();
        EXPECT_FALSE(Picker(frame, "dtDisposalDate")->isEnabled());
        TDateTimePicker *blocked = Picker(frame, "dtpBlockedDate");
        // Tick is a click and flips whatever state the box has, so it clears the date only if the
        // box starts ticked.
        ASSERT_TRUE(blocked->Checked());
        Tick(blocked);
        EXPECT_EQ(Field(frame, "edBlockedUser"), QString());
        aWindow.SetModalResult(mrOk);
    });
    // The second parameter marks the card as part of an assignment, which is what locks the
    // disposal date checked in the handler.
    EXPECT_TRUE(card->UserEdit({false, true}, -1, -1));
    ASSERT_TRUE(unblock.Ran);
    // The card object and the stored row are checked separately: the first shows that the window
    // wrote its values back to the card, the second that the save reached the server.
    EXPECT_TRUE(card->BlockedDate().IsZero());
    EXPECT_EQ(card->BlockedUser_ID(), 0);
    EXPECT_EQ(card->BlockedUserName(), QString());
    EXPECT_TRUE(server::isNull(Column("BlockedDate", id)));
    EXPECT_EQ(server::toInt64(Column("BlockedUser_ID", id)), 0);
    EXPECT_EQ(server::toText(Column("RegistrationDate", id)).left(19), QStringLiteral("2024-02-01T10:00:00"))
        << "the registration is kept to the second";

    // The same card object is opened again, now unblocked, so the same single click ticks the box
    // this time.
    TOnModal<TfrmBaseEditor> block([&](TfrmBaseEditor &aWindow) {
        QWidget &frame = *aWindow.Frame();
        EXPECT_TRUE(Picker(frame, "dtDisposalDate")->isEnabled()) << "a card alone can be disposed of";
        Tick(Picker(frame, "dtpBlockedDate"));
        EXPECT_EQ(Field(frame, "edBlockedUser"), QStringLiteral("Jan Kowalski"));
        aWindow.SetModalResult(mrOk);
    });
    EXPECT_TRUE(card->UserEdit({false, false}, -1, -1));
    ASSERT_TRUE(block.Ran);
    // Only the day is compared, because the exact time of the tick is not known here.
    EXPECT_EQ(card->BlockedDate().DatePart(), Date().DatePart());
    EXPECT_EQ(server::toInt64(Column("BlockedUser_ID", id)), Harness.UserId());
    EXPECT_FALSE(server::isNull(Column("BlockedDate", id)));
    // The disposal date could be ticked in this window but was not, so saving must leave it NULL.
    EXPECT_TRUE(server::isNull(Column("DisposalDate", id)));
}

TEST_F(EmCardEditor, ThePropertiesChangeNothingAndSaveNothing)
{
    const qint64 id = StoreBlockedCard();
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    ASSERT_TRUE(card->ReadFromDatabase(static_cast<int>(id)));
    // Cleared after the card has been read, so that the requests counted below come from the
    // properties window alone.
    Harness.ClearJournal();
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Właściwości..."));
        QWidget &frame = *aWindow.Frame();
        EXPECT_EQ(Field(frame, "edCardType"), QStringLiteral("MIFARE Classic 4k UID(4 bajty)"));
        EXPECT_EQ(Field(frame, "edCapacity"), QStringLiteral("4 kb"));
        EXPECT_EQ(Field(frame, "edBlockedUser"), QStringLiteral("Anna Nowak"));
        EXPECT_FALSE(Picker(frame, "dtpBlockedDate")->isEnabled());
        EXPECT_FALSE(Picker(frame, "dtDisposalDate")->isEnabled());
        // Closed with mrOk rather than mrCancel: even an accepted properties window must write
        // nothing.
        aWindow.SetModalResult(mrOk);
    });
    card->UserShowProperty({false}, -1, -1);
    ASSERT_TRUE(look.Ran);
    EXPECT_TRUE(Requests(QStringLiteral("EmCards.TEmCard")).isEmpty()) << "nothing was written";
    EXPECT_FALSE(server::isNull(Column("BlockedDate", id)));
}

TEST_F(EmCardEditor, TheReadOnlyWindowsLabelsReadOnTheirPanel)
{
    const qint64 id = StoreBlockedCard();
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    ASSERT_TRUE(card->ReadFromDatabase(static_cast<int>(id)));
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        // The picture has to be taken in here, while the window is on show; the labels are then
        // measured against its pixels.
        const QImage shot = aWindow.grab().toImage();
        int labels = 0;
        for (const QLabel *label : aWindow.Frame()->findChildren<QLabel *>()) {
            // A hidden or empty label draws no text, so there is nothing to measure.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++labels;
            // The ratio asked of normal text on a screen.
            EXPECT_GE(LabelTextContrast(shot, aWindow, *label), 4.5) << label->text().toStdString();
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString() << " is cut";
        }
        // Guards against an empty pass: if the labels were missing or hidden, the loop above would
        // check nothing and still succeed.
        EXPECT_GE(labels, 8) << "the card's rows with blocking and disposal";
        // The window leaves the editor room for its last row.
        const QWidget *frame = aWindow.Frame();
        for (const QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Here the window is shown, so isVisible is the right question, unlike in the test of
            // the bare frame.
            if (child->isVisible()) {
                EXPECT_TRUE(frame->rect().contains(child->geometry()))
                    << child->objectName().toStdString() << " past the editor's " << frame->height() << " px";
            }
        }
        aWindow.SetModalResult(mrCancel);
    });
    card->UserShowProperty({false}, -1, -1);
    ASSERT_TRUE(look.Ran);
}

TEST_F(EmCardEditor, TheServerSignsABlockingAndADisposalWithTheClerkWhoSetsTheDate)
{
    const qint64 id = StoreBlockedCard();
    const qint64 other = server::toInt64(Column("BlockedUser_ID", id));
    ASSERT_NE(other, Harness.UserId());
    // The client is called directly, because the editor would fill in the users itself and could
    // not send the false ones needed here.
    const auto client = CurrentUserClient<TEmCardObjectFromJSON>();
    std::unique_ptr<TEmCard> card = client->GetEmCard(static_cast<int>(id));
    ASSERT_NE(card, nullptr);

    // A blocking kept keeps its user, whatever the client claims; a new disposal is the caller's.
    card->SetBlockedUser_ID(static_cast<int>(Harness.UserId()));
    card->SetDisposalDate(Now());
    card->SetDisposalUser_ID(static_cast<int>(other));
    // SetEmCard answers with the id of the saved card; the same id shows that the row was updated
    // and no second one added.
    ASSERT_EQ(client->SetEmCard(*card), id);
    EXPECT_EQ(server::toInt64(Column("BlockedUser_ID", id)), other);
    EXPECT_EQ(server::toInt64(Column("DisposalUser_ID", id)), Harness.UserId());

    // A cleared date clears its user.
    card->SetBlockedDate(TDateTime());
    // A user is sent along with an empty date, to show that the date decides and the user sent is
    // dropped.
    card->SetBlockedUser_ID(static_cast<int>(other));
    ASSERT_EQ(client->SetEmCard(*card), id);
    EXPECT_TRUE(server::isNull(Column("BlockedDate", id)));
    EXPECT_EQ(server::toInt64(Column("BlockedUser_ID", id)), 0);
    // The card was not read again, so this second save still claims the other user for the
    // disposal. The disposal was already stored, and its signature must stay the clerk's.
    EXPECT_EQ(server::toInt64(Column("DisposalUser_ID", id)), Harness.UserId());
}

} // namespace
