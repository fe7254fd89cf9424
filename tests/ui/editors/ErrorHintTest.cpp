// The hint of a marked field after a refused save, driven by mouse events that go through the
// windows as the window system delivers them: the click lands in the window under the pointer.
// The hint neither takes that click nor the focus, and never covers the field below or the
// button the user aims at.
#include "ui/editors/ControlErrorFrame.h"

#include <QGridLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QString PinMark = QStringLiteral("PIN|Podany PIN nie pasuje do potwierdzenia!|0");

// A small editor as the device's: the PIN, its confirmation right below it, "Zapisz" below that.
class ErrorHint : public ::testing::Test
{
protected:
    ErrorHint()
    {
        Window.setObjectName(QStringLiteral("Editor"));
        auto *layout = new QGridLayout(&Window);
        layout->setVerticalSpacing(2);
        Pin = new QLineEdit(&Window);
        Confirm = new QLineEdit(&Window);
        Save = new QPushButton(QStringLiteral("Zapisz"), &Window);
        layout->addWidget(new QLabel(QStringLiteral("PIN"), &Window), 0, 0);
        layout->addWidget(Pin, 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("Potwierdź PIN"), &Window), 1, 0);
        layout->addWidget(Confirm, 1, 1);
        layout->addWidget(Save, 2, 1);
        Marks.Add(Pin, PinMark);
        Marks.Add(Confirm, PinMark);
        QObject::connect(Save, &QPushButton::clicked, [this] { ++Saves; });
        Window.move(200, 200);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    ~ErrorHint() override { Marks.Clear(); }

    // The save refused: both fields marked, the first one focused.
    void Refuse()
    {
        Marks.SetFrameVisible(Pin, true);
        Marks.SetFrameVisible(Confirm, true);
        Marks.SetFocusOnFirstError();
    }
    // The pointer rests on aControl until its hint shows.
    static void Hover(QWidget *aControl)
    {
        // From the window's corner, so that the pointer enters the control whatever it did before.
        QTest::mouseMove(aControl->window()->windowHandle(), QPoint(1, 1));
        const QPoint at(10, 5);
        QTest::mouseMove(aControl->window()->windowHandle(), aControl->mapTo(aControl->window(), at));
        // Resting there, the control gets the hint event Qt sends after its hover delay.
        if (!QTest::qWaitFor([&] { return SharedBalloonHint().isVisible(); }, 500)) {
            QHelpEvent rest(QEvent::ToolTip, at, aControl->mapToGlobal(at));
            QApplication::sendEvent(aControl, &rest);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return SharedBalloonHint().isVisible(); }));
        ASSERT_EQ(SharedBalloonHint().Control(), aControl);
    }
    // A click at the middle of aTarget on the screen, into whichever window lies there.
    static void ClickAt(QWidget *aTarget)
    {
        const QPoint global = aTarget->mapToGlobal(aTarget->rect().center());
        QWindow *under = QGuiApplication::topLevelAt(global);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
    }

    QWidget Window;
    QLineEdit *Pin;
    QLineEdit *Confirm;
    QPushButton *Save;
    TErrorFrameList Marks;
    int Saves = 0;
};

TEST_F(ErrorHint, ARefusedSavesHintLeavesTheNextClickToTheFieldBelow)
{
    Refuse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pin->hasFocus(); }));
    Hover(Pin);
    const TBalloonHint &balloon = SharedBalloonHint();
    EXPECT_EQ(balloon.Title(), "PIN");
    EXPECT_EQ(balloon.Text(), "Podany PIN nie pasuje do potwierdzenia!");
    EXPECT_FALSE(balloon.geometry().intersects(QRect(Confirm->mapToGlobal(QPoint(0, 0)), Confirm->size())));
    EXPECT_FALSE(balloon.geometry().intersects(QRect(Pin->mapToGlobal(QPoint(0, 0)), Pin->size())));

    ClickAt(Confirm);
    EXPECT_TRUE(Confirm->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4821"));
    EXPECT_EQ(Confirm->text(), "4821");
    EXPECT_EQ(Pin->text(), QString()) << "typed text lands where the user clicked";
    EXPECT_FALSE(balloon.hasFocus());
    EXPECT_FALSE(balloon.isActiveWindow());
}

TEST_F(ErrorHint, TheHintOfTheLastFieldLeavesSaveFreeAndStillSaysWhy)
{
    Refuse();
    Hover(Confirm);
    const TBalloonHint &balloon = SharedBalloonHint();
    EXPECT_EQ(balloon.Text(), "Podany PIN nie pasuje do potwierdzenia!");
    EXPECT_FALSE(balloon.geometry().intersects(QRect(Save->mapToGlobal(QPoint(0, 0)), Save->size())));
    ClickAt(Save);
    EXPECT_EQ(Saves, 1);

    // Where it cannot help covering something, it still takes neither the mouse nor the focus.
    EXPECT_TRUE(balloon.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(balloon.testAttribute(Qt::WA_ShowWithoutActivating));

    // Leaving the field hides the hint; the mark and its message stay.
    QTest::mouseMove(Window.windowHandle(), QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon.isVisible(); }));
    EXPECT_TRUE(Marks.GetFrameVisible(Confirm));
    EXPECT_EQ(Confirm->toolTip(), PinMark);
}

} // namespace
