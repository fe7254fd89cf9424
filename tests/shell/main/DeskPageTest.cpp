// The desk page in the main window's "Tessmira" view: made with the window's desk, each desk
// action shows its view on it, the Tessmira button shows the last one again, and leaving the card
// view switches the card reader's recognition off at once.
#include "tests/shell/main/MainWindowFixture.h"

#include "cards/widgets/EmCardReaderChoiceFrame.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/models/DataSetModel.h"
#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QLabel>
#include <QStackedWidget>

namespace {

class DeskPageInTheWindow : public MainWindowFixture
{
protected:
    TframeCitizenCard *Page() const { return Window->findChild<TframeCitizenCard *>(); }
    QString ListCaption() const { return Page()->ListFrame()->GridWithSearch()->ParentCaption; }
    QString Title(int aColumn) const
    {
        return Page()->ListFrame()->GridWithSearch()->Model().headerData(aColumn, Qt::Horizontal).toString();
    }
};

} // namespace

TEST_F(DeskPageInTheWindow, EachDeskActionShowsItsViewAndTheCardReaderSearchesOnlyInTheCardView)
{
    AddUser(QStringLiteral("ola"), QStringLiteral("haslo"), QStringLiteral("Aleksandra Wiśniewska"),
            {43000, 43001, 43002, 43003, 43010});
    Logins = {{QStringLiteral("ola"), QStringLiteral("haslo")}};
    OpenWindow();
    ASSERT_TRUE(WaitLoggedIn());
    ASSERT_NE(Page(), nullptr);

    // Tessmira before any view: the page's own empty state.
    Action("actviewVQ")->trigger();
    EXPECT_TRUE(Page()->isVisible());
    const auto *empty = Page()->findChild<QLabel *>(QStringLiteral("pStart"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("wybierz słownik..."));

    Action("actPerson")->trigger();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_EQ(ListCaption(), QStringLiteral("Mieszkańcy"));
    EXPECT_EQ(Title(0), QStringLiteral("Imię"));
    EXPECT_GT(Page()->ListFrame()->GridWithSearch()->Model().rowCount(), 0);

    TFrameEmCardReaderChoice &reader = *Page()->Reader();
    Action("actEmCard")->trigger();
    EXPECT_EQ(ListCaption(), QStringLiteral("Karty"));
    EXPECT_EQ(Title(0), QStringLiteral("Nr karty"));
    EXPECT_FALSE(reader.DisableCardRecognization());
    Action("actReductionGroup")->trigger();
    EXPECT_TRUE(reader.DisableCardRecognization());
    EXPECT_FALSE(static_cast<bool>(reader.OnCardRecognized()));
    EXPECT_EQ(ListCaption(), QStringLiteral("Grupy ulg"));

    // Start, then Tessmira: the last view again.
    Action("actviewStart")->trigger();
    Action("actReports")->trigger();
    Action("actviewStart")->trigger();
    Action("actviewVQ")->trigger();
    EXPECT_EQ(CurrentPage(), QStringLiteral("tsCitizenCard"));
    EXPECT_EQ(Window->DeskCategories()->SelectedAction(), Action("actReports"));
    EXPECT_EQ(ListCaption(), QStringLiteral("Raporty"));
    EXPECT_TRUE(Page()->isVisible());
}
