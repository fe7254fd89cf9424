// The browse frame as a person sees it on an X display: the caption bar, the tool column with its
// pictures normal, greyed (disabled) and lit (under the mouse), the message line after an insert
// and the grid of the demo payment types; saved as a PNG for a look.
#include "core/objects/BasicClasses.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/glossary/GlossaryFixture.h"
#include "ui/lists/DBGridEx.h"
#include "ui/widgets/CommonDM.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class GlossaryScreenshot : public ::testing::Test, public TGlossaryFixture
{
};

// The colours of aButton's picture, as drawn in aShot.
QSet<QRgb> IconColours(const QImage &aShot, const QWidget &aFrame, const QToolButton &aButton)
{
    const QRect icon(aButton.mapTo(&aFrame, QPoint((aButton.width() - 24) / 2, (aButton.height() - 24) / 2)),
                     QSize(24, 24));
    QSet<QRgb> colours;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            colours.insert(aShot.pixel(x, y));
    return colours;
}

TEST_F(GlossaryScreenshot, ToolColumnMessageLineAndGrid)
{
    FrameCompare = true;
    FrameHistory = true;
    RegisterEntryScreens([](TBasicParam &aEntry, TItemScreen) {
        aEntry.SetName(QStringLiteral("BLIK"));
        aEntry.SetDescription(QStringLiteral("Płatność kodem z telefonu"));
        return aEntry.WriteToDatabase();
    });
    std::unique_ptr<TframeGlossaryBase> frame = NewFrame();
    ASSERT_NE(frame, nullptr);
    for (QToolButton *button : {frame->tbtnFirst, frame->tbtnPrior, frame->tbtnNext, frame->tbtnLast})
        button->show();
    frame->resize(900, 560);
    frame->setWindowTitle(QStringLiteral("Rodzaje płatności"));
    frame->tbtnInsert->click();
    frame->tbtnFirst->click();
    ASSERT_TRUE(WaitUntil([&]() { return frame->windowHandle() && frame->windowHandle()->isExposed(); }));
    // The mouse over "Odśwież" lights its picture.
    QToolButton *hovered = frame->tbtnRefresh;
    const QPoint centre = hovered->rect().center();
    QTest::mouseMove(hovered, centre);
    QEnterEvent enter(centre, hovered->mapTo(frame.get(), centre), hovered->mapToGlobal(centre));
    QApplication::sendEvent(hovered, &enter);
    hovered->setAttribute(Qt::WA_UnderMouse, true);
    hovered->update();
    QApplication::processEvents();

    const QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString output = ScreenshotPath("browse-frame.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();

    EXPECT_EQ(frame->MessageText(), QStringLiteral("Dodano nowy rekord!"));
    EXPECT_FALSE(frame->tbtnFirst->isEnabled());
    EXPECT_TRUE(frame->tbtnNext->isEnabled());
    // Every visible tool shows a picture; a disabled one is drawn in other colours than an enabled
    // one with the same picture would be, and the lit one differs from its normal picture.
    for (QToolButton *button : frame->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->objectName() != QStringLiteral("btnHelp") &&
            button->parentWidget()->objectName().contains(QStringLiteral("bar"))) {
            EXPECT_GT(IconColours(shot, *frame, *button).size(), 4) << qPrintable(button->objectName());
        }
    }
    // The lit picture of the button under the mouse is drawn, not its normal one.
    hovered->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hovered, &leave);
    EXPECT_NE(IconColours(shot, *frame, *hovered), IconColours(frame->grab().toImage(), *frame, *hovered));
    const QSet<QRgb> greyed = IconColours(shot, *frame, *frame->tbtnFirst);
    const QSet<QRgb> normal = IconColours(shot, *frame, *frame->tbtnNext);
    EXPECT_NE(greyed, normal);
    const QImage hot = dmCommon().imglGlossaryBaseFrameHot.Image(4);
    const QImage plain = dmCommon().imglGlossaryBaseFrame.Image(4);
    EXPECT_NE(hot, plain);
    EXPECT_EQ(frame->GridWithSearch()->Grid()->model()->rowCount(), 4);
}

} // namespace
