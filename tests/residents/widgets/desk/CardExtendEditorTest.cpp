// The card validity extension dialog against the project's server with the demo's residents:
// the proposed date by the card validity parameters (a table of cases, the day kept where the
// month has it, never earlier than the card's own validity), a date typed earlier than the card's
// written only once the clerk confirms, a resident with no active card or with several only told
// so, the new date and the unticked "indefinitely" stored by the server, and a refused or failed
// write shown with the dialog left open and nothing stored; the window it was opened over closed
// while it is shown; a picture of the dialog (build/screenshots/card-extend-dialog.png).
#include "core/app/ProgramSeams.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/widgets/desk/CardExtendEditorForm.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDates.h"
#include "ui/widgets/DateTimePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(CardExtendProposal, FollowsTheDateTypeAndKeepsTheDayWhereTheMonthHasIt)
{
    const TDateTime earlier = Day(2025, 6, 30); // the card's validity, passed by every proposal
    const struct
    {
        int type;
        int months;
        TDateTime today;
        TDateTime current;
        TDateTime expected;
        bool checked;
    } cases[] = {
        {2, 12, Day(2026, 1, 31), earlier, Day(2027, 1, 31), true},
        {2, 1, Day(2026, 3, 31), earlier, Day(2026, 4, 30), true},
        {2, 1, Day(2028, 1, 31), earlier, Day(2028, 2, 29), true},
        {2, 24, Day(2026, 2, 28), earlier, Day(2028, 2, 28), true},
        {1, 5, Day(2026, 3, 31), earlier, Day(2027, 12, 31), true}, // the fixed date
        {3, 5, Day(2026, 3, 31), earlier, Day(2026, 3, 31), false}, // no end
        {0, 5, Day(2026, 3, 31), earlier, Day(2026, 3, 31), false},
        // Never less than the card has: its own later date (without its time), or no end.
        {2, 24, Day(2026, 12, 17), Day(2031, 12, 17), Day(2031, 12, 17), true},
        {2, 24, Day(2026, 12, 17), Day(2031, 12, 17) + 0.5, Day(2031, 12, 17), true},
        {2, 24, Day(2026, 12, 17), Day(2028, 12, 17), Day(2028, 12, 17), true},
        {2, 24, Day(2026, 12, 17), Day(2028, 12, 16), Day(2028, 12, 17), true},
        {1, 5, Day(2026, 3, 31), Day(2030, 1, 1), Day(2030, 1, 1), true},
        {2, 24, Day(2026, 12, 17), TDateTime(), Day(2026, 12, 17), false},
        {1, 5, Day(2026, 3, 31), TDateTime(), Day(2026, 3, 31), false},
    };
    for (const auto &c : cases) {
        bool checked = !c.checked;
        const TDateTime proposed = TFormCardExtendEditor::ProposedValidTo(c.type, Day(2027, 12, 31), c.months,
                                                                          c.today + 0.4375, c.current, checked);
        EXPECT_EQ(proposed, c.expected) << c.type << " " << c.months << " "
                                        << c.today.ToQDate().toString().toStdString() << " "
                                        << c.current.ToQDate().toString().toStdString();
        EXPECT_EQ(checked, c.checked) << c.type << " " << c.current.ToQDate().toString().toStdString();
    }
}

class CardExtendEditor : public ::testing::Test, public TDataModuleFixture
{
protected:
    CardExtendEditor()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(Seams, {});
        SetClock(&Clock);
    }
    ~CardExtendEditor() override { SetClock(nullptr); }

    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Harness.Server().database().scalar(aSql, aParams));
    }
    server::SqlValue Stored(qint64 aAssignment)
    {
        return Harness.Server().database().scalar(
            QStringLiteral("SELECT ValidToDate FROM em_card_x_passanger WHERE ID = ?1"), {aAssignment});
    }
    // A demo resident with exactly aCount active cards.
    qint64 ResidentWithCards(int aCount)
    {
        return Scalar(
            QStringLiteral("SELECT MIN(p.id) FROM persons p WHERE p.person_type_id = 60 AND (SELECT COUNT(*)"
                           " FROM em_card_x_passanger x JOIN em_cards c ON c.ID = x.EmCard_ID WHERE x.Driver_ID = p.id"
                           " AND x.ReturnDate IS NULL AND c.DisposalDate IS NULL AND c.BlockedDate IS NULL) = ?1"),
            {aCount});
    }
    // The resident's active cards as the desk page reads them.
    void ReadCards(qint64 aResident)
    {
        ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_DriverActiveCardList"),
                                               QStringLiteral("@driver_id=%1").arg(aResident), 1, true));
        Cards.CloneCursor(*DataModule->CustomDataSet(1), true, false);
        DataModule->StoredProcClose(1);
    }
    void Open(qint64 aResident)
    {
        ReadCards(aResident);
        Dialog = std::make_unique<TFormCardExtendEditor>(nullptr, *DataModule);
        Dialog->Fill(Cards);
        Dialog->show();
    }
    QString Text(const char *aLabel) const { return Dialog->findChild<QLabel *>(QLatin1String(aLabel))->text(); }
    QCheckBox *Tick() const { return Dialog->edValidToDate->findChild<QCheckBox *>(); }

    TFixedClock Clock{Day(2026, 1, 31) + 0.4375}; // 10:30
    TSeamGuards Seams;
    TClientDataSet Cards;
    std::unique_ptr<TFormCardExtendEditor> Dialog;
};

TEST_F(CardExtendEditor, ResidentsWithoutOrWithSeveralCardsAreOnlyTold)
{
    const struct
    {
        int cards;
        const char *message;
    } cases[] = {{0, "Mieszkaniec nie posiada aktywnej karty."},
                 {2, "Mieszkaniec posiada więcej niż jedną aktywną kartę."}};
    // A resident with a second active card: a free card assigned beside the one he holds.
    const qint64 holder = ResidentWithCards(1);
    Harness.Server().database().query(
        QStringLiteral("INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, ValidToDate, BarCode, PrintDesc)"
                       " SELECT ?1, c.ID, '2030-01-01T00:00:00', '1', 'druga' FROM em_cards c WHERE NOT EXISTS"
                       " (SELECT 1 FROM em_card_x_passanger x WHERE x.EmCard_ID = c.ID) AND c.DisposalDate IS NULL"
                       " AND c.BlockedDate IS NULL LIMIT 1"),
        {holder});
    if (Scalar(QStringLiteral("SELECT changes()")) == 0)
        Harness.Server().database().query(
            QStringLiteral("INSERT INTO em_cards (CardNumber, CardType, Capacity) VALUES ('777000111', 2, 1);"
                           "INSERT INTO em_card_x_passanger (Driver_ID, EmCard_ID, BarCode, PrintDesc)"
                           " VALUES (?1, last_insert_rowid(), '1', 'druga')"),
            {holder});
    for (const auto &c : cases) {
        const qint64 resident = c.cards == 2 ? holder : ResidentWithCards(0);
        ASSERT_GT(resident, 0) << c.cards;
        Harness.ClearJournal();
        Open(resident);
        EXPECT_TRUE(Dialog->ShowsError());
        EXPECT_EQ(Dialog->ErrorText(), QString::fromUtf8(c.message));
        EXPECT_FALSE(Dialog->btnOk->isVisible());
        EXPECT_FALSE(Dialog->edValidToDate->isEnabled());
        EXPECT_FALSE(Dialog->labelindefinitely->isVisible());
        EXPECT_EQ(Dialog->btnCancel->text(), QStringLiteral("Zamknij"));
        EXPECT_EQ(Text("labelLastName").isEmpty(), c.cards == 0);
        Dialog->accept(); // Enter: nothing to confirm
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_TRUE(Requests("PLAN_DriverSetCardValidToDate").isEmpty());
        Dialog->btnCancel->click();
        EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    }
}

TEST_F(CardExtendEditor, TheProposedDateIsStoredAndUntickedMeansIndefinitely)
{
    const qint64 resident = ResidentWithCards(1);
    ASSERT_GT(resident, 0);
    // A card valid to a day before the parameters' proposal, which it then gets.
    Harness.Server().database().query(
        QStringLiteral("UPDATE em_card_x_passanger SET ValidToDate = '2026-06-30T00:00:00' WHERE Driver_ID = ?1"),
        {resident});
    Open(resident);
    const qint64 assignment = Cards.FieldByName(QStringLiteral("ID")).AsLargeInt();
    ASSERT_FALSE(Dialog->ShowsError());
    EXPECT_EQ(Text("labelCardNumber"), Cards.FieldByName(QStringLiteral("CardNumber")).AsString());
    EXPECT_FALSE(Text("labelFirstName").isEmpty());
    // The demo's parameters: 24 months from the day of the extension.
    EXPECT_TRUE(Dialog->edValidToDate->Checked());
    EXPECT_EQ(Dialog->edValidToDate->DateTime().ToQDate(), QDate(2028, 1, 31));
    EXPECT_FALSE(Dialog->labelindefinitely->isVisible());
    QApplication::processEvents();
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots/card-extend-dialog.png");
    EXPECT_TRUE(SaveScreenshot(Dialog->grab().toImage(), QDir::cleanPath(path)));

    Dialog->btnOk->click();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(server::toText(Stored(assignment)), QStringLiteral("2028-01-31T00:00:00"));

    Open(resident);
    Tick()->click();
    EXPECT_TRUE(Dialog->labelindefinitely->isVisible());
    EXPECT_TRUE(Dialog->ValidToParam().isEmpty());
    Harness.ClearJournal();
    Dialog->btnOk->click();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    const QList<server::JournalEntry> writes = Requests("StoredProc");
    ASSERT_EQ(writes.size(), 1);
    EXPECT_TRUE(writes.first().body.contains("@valid_to=\"")) << writes.first().body.toStdString();
    EXPECT_TRUE(server::isNull(Stored(assignment)));
    // The list shows "indefinitely" for it afterwards.
    Open(resident);
    EXPECT_EQ(Text("labelValidToDate"), QStringLiteral("bezterminowo"));
}

// A card valid past the parameters' 24 months keeps its own date as the proposal, stored as it is
// without a question; a date typed earlier than the card's asks first: "Nie" writes nothing (the
// dialog stays with the date), "Tak" shortens it. A card valid indefinitely is proposed so, and a
// date ticked in for it asks too.
TEST_F(CardExtendEditor, AnExtensionNeverShortensTheCardUnasked)
{
    const qint64 resident = ResidentWithCards(1);
    ASSERT_GT(resident, 0);
    ReadCards(resident);
    const qint64 assignment = Cards.FieldByName(QStringLiteral("ID")).AsLargeInt();
    const auto setStored = [&](const QString &aValidTo) {
        Harness.Server().database().query(
            QStringLiteral("UPDATE em_card_x_passanger SET ValidToDate = ?1 WHERE ID = ?2"),
            {aValidTo.isEmpty() ? server::SqlValue() : server::SqlValue(aValidTo), assignment});
    };
    const auto storedText = [&] {
        const server::SqlValue stored = Stored(assignment);
        return server::isNull(stored) ? QStringLiteral("NULL") : server::toText(stored);
    };
    setStored(QStringLiteral("2031-12-17T00:00:00"));
    Open(resident);
    EXPECT_EQ(Text("labelValidToDate"), DateToStr(Day(2031, 12, 17)));
    EXPECT_TRUE(Dialog->edValidToDate->Checked());
    EXPECT_EQ(Dialog->edValidToDate->DateTime().ToQDate(), QDate(2031, 12, 17)) << "not the 24 months' 2028-01-31";
    Dialog->btnOk->click();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(Messages.Questions.isEmpty()) << Messages.Questions.join(' ').toStdString();
    EXPECT_EQ(storedText(), QStringLiteral("2031-12-17T00:00:00"));

    const struct
    {
        const char *stored; // the card's validity before ("" indefinitely)
        bool tick;          // the clerk ticks the date in (an indefinite card)
        QDate typed;        // the date the clerk types
        QString question;   // the start of the question
    } cases[] = {
        {"2031-12-17T00:00:00", false, QDate(2028, 12, 17),
         QStringLiteral("Nowa data ważności karty (%1) jest wcześniejsza niż obecna (%2).")
             .arg(DateToStr(Day(2028, 12, 17)), DateToStr(Day(2031, 12, 17)))},
        {"", true, QDate(2029, 6, 30),
         QStringLiteral("Karta jest ważna bezterminowo. Czy na pewno skrócić jej ważność do %1?")
             .arg(DateToStr(Day(2029, 6, 30)))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        setStored(QString::fromUtf8(c.stored));
        const QString before = storedText();
        Open(resident);
        EXPECT_EQ(Dialog->edValidToDate->Checked(), !c.tick);
        EXPECT_EQ(Dialog->labelindefinitely->isVisible(), c.tick);
        if (c.tick)
            Tick()->click();
        Dialog->edValidToDate->Edit()->setDate(c.typed);
        Messages.Questions.clear();
        Harness.ClearJournal();
        Messages.Answer = false;
        Dialog->btnOk->click();
        ASSERT_EQ(Messages.Questions.size(), 1);
        EXPECT_TRUE(Messages.Questions.first().startsWith(c.question)) << Messages.Questions.first().toStdString();
        EXPECT_TRUE(Dialog->isVisible()) << "the clerk may correct the date";
        EXPECT_NE(Dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(Requests("PLAN_DriverSetCardValidToDate").isEmpty());
        EXPECT_EQ(storedText(), before);
        EXPECT_EQ(Dialog->edValidToDate->DateTime().ToQDate(), c.typed);

        Messages.Answer = true;
        Dialog->btnOk->click();
        EXPECT_EQ(Dialog->result(), QDialog::Accepted);
        EXPECT_EQ(storedText(), c.typed.toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
    }
}

TEST_F(CardExtendEditor, ARefusedOrFailedWriteIsShownAndNothingLooksSaved)
{
    const qint64 resident = ResidentWithCards(1);
    ASSERT_GT(resident, 0);
    Open(resident);
    const qint64 assignment = Cards.FieldByName(QStringLiteral("ID")).AsLargeInt();
    const server::SqlValue before = Stored(assignment);
    // The card was returned meanwhile: the server refuses.
    Harness.Server().database().query(
        QStringLiteral("UPDATE em_card_x_passanger SET ReturnDate = '2026-01-30T12:00:00' WHERE ID = ?1"),
        {assignment});
    Dialog->btnOk->click();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Nie zapisano nowej daty ważności karty.")))
        << Messages.Errors.first().toStdString();
    EXPECT_EQ(Stored(assignment), before);

    // Without the privilege the call itself fails.
    Harness.Server().database().query(QStringLiteral("UPDATE em_card_x_passanger SET ReturnDate = NULL WHERE ID = ?1"),
                                      {assignment});
    Harness.Server().database().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    Messages.Errors.clear();
    Dialog->btnOk->click();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Stored(assignment), before);
}

TEST_F(CardExtendEditor, TheWindowItWasOpenedOverMayCloseWhileItIsFilledOrShown)
{
    // The dialog belongs to the active window; that window going away while the dialog reads the
    // parameters or waits for the clerk (a log-off closing the forms, a closed editor) must leave
    // the desk page's call unharmed.
    const qint64 resident = ResidentWithCards(1);
    ASSERT_GT(resident, 0);
    ReadCards(resident);
    for (const bool whileFilled : {true, false}) {
        auto *owner = new QWidget;
        owner->setAttribute(Qt::WA_DeleteOnClose);
        owner->resize(600, 400);
        owner->show();
        QApplication::setActiveWindow(owner);
        ASSERT_EQ(QApplication::activeWindow(), owner);
        const QPointer<QWidget> ownerGuard(owner);
        if (whileFilled) // the first events delivered come during the server read
            QTimer::singleShot(0, owner, [owner] { owner->close(); });
        bool shown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&shown, &ownerGuard] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<TFormCardExtendEditor *>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                shown = true;
                if (ownerGuard)
                    ownerGuard->close();
                else
                    dialog->reject();
                return;
            }
        });
        watch.start(5);
        TFormCardExtendEditor::Execute(Cards, *DataModule);
        watch.stop();
        EXPECT_TRUE(shown) << whileFilled;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ownerGuard.isNull()) << whileFilled;
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_FALSE(std::any_of(windows.cbegin(), windows.cend(), [](QWidget *aWindow) {
            return qobject_cast<TFormCardExtendEditor *>(aWindow);
        })) << whileFilled;
    }
    EXPECT_TRUE(Requests("PLAN_DriverSetCardValidToDate").isEmpty());
}

} // namespace
