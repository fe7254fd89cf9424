// The browse frame's buttons a page gives an action: the four free buttons and further buttons at
// the end of a toolbar.
#include "ui/lists/FrameGlossaryBase.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using TSetButton = void (TframeGlossaryBase::*)(int, const QString &, QAction *);

// The table names each setter and its button through pointers to members, so one loop runs the
// same checks on the four free buttons, each time on a new frame. A button that gets an action
// must drop both its drop-down menu and its own click signal.
TEST(GlossaryBaseButtons, AFreeButtonGivenAnActionTriggersItInsteadOfItsOwnClick)
{
    const struct
    {
        int Number;
        TSetButton Set;
        // A pointer to a data member names the button without needing a frame, so the table can be
        // built before the frame of each pass exists.
        QToolButton *TframeGlossaryBase::*Button;
    } cases[] = {
        {1, &TframeGlossaryBase::SetPropertiesOfButtonCustom1, &TframeGlossaryBase::tbtnCustom1},
        {2, &TframeGlossaryBase::SetPropertiesOfButtonCustom2, &TframeGlossaryBase::tbtnCustom2},
        {3, &TframeGlossaryBase::SetPropertiesOfButtonCustom3, &TframeGlossaryBase::tbtnCustom3},
        {4, &TframeGlossaryBase::SetPropertiesOfButtonCustom4, &TframeGlossaryBase::tbtnCustom4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Number);
        TframeGlossaryBase frame;
        QStringList clicks;
        // These listeners would add an entry if button 1, 2 or 3 still sent its own click, and the
        // comparison with the single entry "akcja" would then fail.
        QObject::connect(&frame, &TframeGlossaryBase::Custom1ButtonClick,
                         [&](QObject *) { clicks << QStringLiteral("własne 1"); });
        QObject::connect(&frame, &TframeGlossaryBase::Custom2ButtonClick,
                         [&](QObject *) { clicks << QStringLiteral("własne 2"); });
        QObject::connect(&frame, &TframeGlossaryBase::Custom3ButtonClick,
                         [&](QObject *) { clicks << QStringLiteral("własne 3"); });
        // A drop-down menu the page had put there goes.
        frame.AddCustom1DatabaseItemPopupMenu(QStringLiteral("Menu"), [](QObject *) {});
        // The menus are set on the four buttons in each pass, so the button under test is sure to
        // have had one before the check for a null menu.
        frame.AddCustom2DatabaseItemPopupMenu(QStringLiteral("Menu"), [](QObject *) {});
        frame.AddCustom3DatabaseItemPopupMenu(QStringLiteral("Menu"), [](QObject *) {});
        frame.AddCustom4DatabaseItemPopupMenu(QStringLiteral("Menu"), [](QObject *) {});
        // Declared after the frame, so the action is destroyed first, while the button that
        // triggers it still exists.
        QAction print(QStringLiteral("Drukuj"));
        QObject::connect(&print, &QAction::triggered, [&] { clicks << QStringLiteral("akcja"); });

        (frame.*c.Set)(32, QStringLiteral("Drukuj zestawienie"), &print);
        QToolButton *button = frame.*c.Button;
        // The frame itself is never shown here, so isVisible() would be false for each button.
        // isVisibleTo() asks whether the button would appear if the frame did.
        EXPECT_TRUE(button->isVisibleTo(&frame));
        EXPECT_EQ(button->menu(), nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::DelayedPopup);
        EXPECT_EQ(button->toolTip(), QStringLiteral("Drukuj zestawienie"));
        // The setter writes the hint and the picture number to the action too. Without that,
        // QAction would answer with a hint taken from its text, "Drukuj".
        EXPECT_EQ(print.toolTip(), QStringLiteral("Drukuj zestawienie"));
        EXPECT_EQ(print.property("ImageIndex").toInt(), 32);
        // Equal cache keys mean that the button and the action share one icon, not two that merely
        // look alike.
        EXPECT_EQ(print.icon().cacheKey(), button->icon().cacheKey());
        // click() does nothing on a disabled button, so the button is enabled first and the check
        // depends on the wiring alone.
        button->setEnabled(true);
        button->click();
        EXPECT_EQ(clicks, QStringList{QStringLiteral("akcja")});

        // Without an action the button is neither shown nor usable.
        (frame.*c.Set)(32, QStringLiteral("Drukuj zestawienie"), nullptr);
        EXPECT_FALSE(button->isVisibleTo(&frame));
        EXPECT_FALSE(button->isEnabled());
    }
}

// The visible buttons of a toolbar, top to bottom.
QList<QToolButton *> VisibleButtons(const TframeGlossaryBase &aFrame, QWidget *aToolBar)
{
    // The order is that of the layout, not of the widgets' creation. Spacers have no widget and
    // fail the cast, and hidden buttons are left out, so a button without an action doesn't count.
    QList<QToolButton *> buttons;
    for (int i = 0; i < aToolBar->layout()->count(); ++i)
        if (auto *button = qobject_cast<QToolButton *>(aToolBar->layout()->itemAt(i)->widget());
            button && button->isVisibleTo(&aFrame))
            buttons << button;
    return buttons;
}

QWidget *Part(const TframeGlossaryBase &aFrame, const char *aName)
{
    // The search goes through all levels below the frame and gives nullptr when no widget has that
    // object name.
    return aFrame.findChild<QWidget *>(QLatin1String(aName));
}

TEST(GlossaryBaseButtons, ANewButtonComesLastOnItsToolBarAndTriggersItsAction)
{
    TframeGlossaryBase frame;
    int triggered = 0;
    QAction map(QStringLiteral("Mapa"));
    QObject::connect(&map, &QAction::triggered, [&] { ++triggered; });
    for (QWidget *toolBar : {Part(frame, "toolbarBase"), Part(frame, "toolbarEdit"), Part(frame, "tllbarProperty")}) {
        ASSERT_NE(toolBar, nullptr);
        SCOPED_TRACE(toolBar->objectName().toStdString());
        // Taken before the button is added: comparing with this list plus the new button shows
        // that it came last and that the earlier ones kept their order.
        const QList<QToolButton *> before = VisibleButtons(frame, toolBar);
        QToolButton *button = frame.AddNewButton(toolBar, 32, QStringLiteral("Pokaż na mapie"), &map);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(VisibleButtons(frame, toolBar), before + QList<QToolButton *>{button});
        EXPECT_EQ(button->size(), frame.tbtnRefresh->size());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Pokaż na mapie"));
        // One action serves the three toolbars, so the counter runs on from bar to bar (0 to 1, 1
        // to 2, 2 to 3) and each pass checks a rise of one.
        const int count = triggered;
        button->click();
        EXPECT_EQ(triggered, count + 1);
    }

    // A missing action still gives a button, though hidden and disabled. A place that is no
    // toolbar of the frame gives nullptr, as the last three calls show.
    QToolButton *hidden = frame.AddNewButton(Part(frame, "toolbarEdit"), 32, QStringLiteral("Nic"), nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisibleTo(&frame));
    EXPECT_FALSE(hidden->isEnabled());

    QWidget elsewhere;
    EXPECT_EQ(frame.AddNewButton(&elsewhere, 32, QStringLiteral("Mapa"), &map), nullptr);
    EXPECT_EQ(frame.AddNewButton(Part(frame, "panTool"), 32, QStringLiteral("Mapa"), &map), nullptr);
    EXPECT_EQ(frame.AddNewButton(nullptr, 32, QStringLiteral("Mapa"), &map), nullptr);
}

} // namespace
