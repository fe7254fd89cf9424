// The desk page's card view and the card reader: the card-read search, its end when another view
// is shown, a card of a type the reader did not recognise.
#include "tests/residents/widgets/desk/DeskPageFixture.h"

#include "cards/model/EmCard.h"
#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Privileges.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

TEST_F(DeskPage, TheCardReadSearchesOnlyWhileTheCardViewIsShown)
{
    TFrameEmCardReaderChoice &reader = *Page->Reader();
    Show("actEmCard");
    EXPECT_EQ(Page->Sheets()->currentWidget()->objectName(), QStringLiteral("tsGlossaryBase"));
    EXPECT_FALSE(reader.DisableCardRecognization());
    ASSERT_TRUE(static_cast<bool>(reader.OnCardRecognized()));
    EXPECT_EQ(Grid().Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr karty"));
    EXPECT_EQ(Rows(), 0);

    int error = 0;
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("3000007919+2"));
    // The same card again searches no more; after the user changed the search text it does.
    Grid().SearchEdit()->setText(QStringLiteral("abc")); // not the user: no search text change
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("abc"));
    QTest::keyClicks(Grid().SearchEdit(), QStringLiteral("d"));
    reader.DoCardRecognized(3000007919LL, 2, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("3000007919+2"));
    Grid().SearchEdit()->clear();
    reader.DoCardRecognized(0, 2, error);
    EXPECT_TRUE(Grid().SearchText().isEmpty());

    // Another view: recognition off at once, the handler gone.
    Show("actPerson");
    EXPECT_TRUE(reader.DisableCardRecognization());
    EXPECT_FALSE(static_cast<bool>(reader.OnCardRecognized()));
    Grid().SearchEdit()->clear();
    reader.DoCardRecognized(3000015838LL, 2, error);
    EXPECT_TRUE(Grid().SearchText().isEmpty());
}

// A card of a type the reader did not recognise (-1), stored like any other, is found by the
// card view's card-read search.
TEST_F(DeskPage, TheCardReadSearchFindsACardOfAnUnrecognisedType)
{
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::CardsTag});
    const std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetdmMain(DataModule.get());
    card->SetCardNumber(QStringLiteral("7700001234"));
    card->SetCardType(-1);
    ASSERT_TRUE(card->WriteToDatabase()) << Answers.Errors.join(u'|').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CardType FROM em_cards WHERE CardNumber = '7700001234'")), -1);

    Show("actEmCard");
    int error = 0;
    Page->Reader()->DoCardRecognized(7700001234LL, -1, error);
    EXPECT_EQ(Grid().SearchText(), QStringLiteral("7700001234+-1"));
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Grid().DataSet()->FieldByName(QStringLiteral("CardNumber")).AsString(), QStringLiteral("7700001234"));
}
