/*
 * Checks that PositionForm and PositionFormFromParams place a widget within the desktop, and that
 * SetRoundRegion masks the corners of text widgets and insets their text. The placement tests
 * share a fixture whose form starts at a known position with Qt::WA_Moved cleared, so a new
 * position or a set attribute comes from the call being tested. Limits are computed from the
 * primary screen's virtual size.
 */
#include "core/widgets/VQFormUtils.h"

#include "core/util/VQUtils.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class VQFormUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body and keeps the next line from dereferencing a
        // null screen.
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
        FDesktop = QGuiApplication::primaryScreen()->virtualSize();
        FForm.resize(300, 200);
        FForm.move(7, 9);
        // Must follow move(), which sets the attribute itself.
        FForm.setAttribute(Qt::WA_Moved, false);
    }

    QSize FDesktop;
    QWidget FForm;
};

TEST_F(VQFormUtilsTest, PositionFormKeepsTheFormOnTheDesktop)
{
    PositionForm(&FForm, 10000, 10000);
    EXPECT_EQ(FForm.y(), FDesktop.height() - 200); // bottom edge on the desktop's bottom
    EXPECT_EQ(FForm.x(), FDesktop.width() - 300);
    EXPECT_TRUE(FForm.testAttribute(Qt::WA_Moved));

    // The arguments are top, then left, so 20 and 30 give the point (30, 20).
    PositionForm(&FForm, 20, 30);
    EXPECT_EQ(FForm.pos(), QPoint(30, 20));
}

TEST_F(VQFormUtilsTest, PositionFormChangesOnlyTheSidesGiven)
{
    PositionForm(&FForm, -1, 50);
    EXPECT_EQ(FForm.pos(), QPoint(50, 9));
    EXPECT_TRUE(FForm.testAttribute(Qt::WA_Moved));

    PositionForm(&FForm, 40, -1);
    EXPECT_EQ(FForm.pos(), QPoint(50, 40));
}

TEST_F(VQFormUtilsTest, PositionFormWithBothSidesNegativeDoesNothing)
{
    PositionForm(&FForm, -1, -5);
    EXPECT_EQ(FForm.pos(), QPoint(7, 9));
    EXPECT_FALSE(FForm.testAttribute(Qt::WA_Moved));
}

TEST_F(VQFormUtilsTest, AFormLargerThanTheDesktopKeepsTopAtZeroButLeftGoesNegative)
{
    // Aligned to the far edges, both sides would be -100; top is raised to 0 while left keeps
    // -100.
    FForm.resize(FDesktop.width() + 100, FDesktop.height() + 100);
    PositionForm(&FForm, 50, 50);
    EXPECT_EQ(FForm.y(), 0);
    EXPECT_EQ(FForm.x(), -100);
}

TEST_F(VQFormUtilsTest, PositionFormFromParamsNeedsBothOptions)
{
    PositionFormFromParams(&FForm, {QStringLiteral("top=100"), QStringLiteral("left=120")});
    EXPECT_EQ(FForm.pos(), QPoint(120, 100));

    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    const TVariantArray centred[] = {
        {QStringLiteral("top=100")},
        {QStringLiteral("left=100")},
        {QStringLiteral("top=100"), QStringLiteral("left=abc")},
        {QStringLiteral("top=-1"), QStringLiteral("left=100")},
        {},
    };
    for (const TVariantArray &params : centred) {
        // Moves the form off the centre, so the previous round's result cannot satisfy the check.
        FForm.move(1, 1);
        PositionFormFromParams(&FForm, params);
        EXPECT_LE((FForm.frameGeometry().center() - centre).manhattanLength(), 2)
            << VarArrayToStr(params, QStringLiteral(",")).toStdString();
    }
}

TEST_F(VQFormUtilsTest, PositionFormFromParamsPassesOtherNegativesOn)
{
    // Unlike -1, which centres the form, -5 reaches PositionForm and leaves y at 9.
    PositionFormFromParams(&FForm, {QStringLiteral("top=-5"), QStringLiteral("left=60")});
    EXPECT_EQ(FForm.pos(), QPoint(60, 9));
}

TEST(VQFormUtilsRoundRegionTest, RoundsTheCornersAndInsetsTheText)
{
    QPlainTextEdit memo;
    memo.resize(200, 100);
    SetRoundRegion(&memo, 20);
    const QRegion mask = memo.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(199, 99)));
    EXPECT_TRUE(mask.contains(QPoint(100, 50)));
    EXPECT_TRUE(mask.contains(QPoint(100, 1)));
    EXPECT_TRUE(mask.contains(QPoint(1, 50)));
    EXPECT_EQ(memo.contentsMargins(), QMargins(4, 4, 4, 4));

    QLineEdit edit;
    edit.resize(120, 30);
    SetRoundRegion(&edit, 6);
    EXPECT_FALSE(edit.mask().contains(QPoint(0, 0)));
    EXPECT_EQ(edit.textMargins(), QMargins(4, 4, 4, 4));
}

} // namespace
