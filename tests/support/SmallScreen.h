#pragma once

// What the small-screen programs share: a window a clerk opens, placed by the window manager, must
// lie within the screen's free area with its frame and with every button it shows.
#include "tests/support/ServerHarness.h"
#include "tests/support/Screenshot.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Whether aWindow was shown on the display.
inline bool ShownOnDisplay(QWidget &aWindow)
{
    return WaitUntil([&]() { return aWindow.windowHandle() && aWindow.windowHandle()->isExposed(); });
}

// aWindow, shown and placed by the window manager, lies within the 1366 x 768 screen's free area
// with its frame, and so does every button it shows; its picture goes to aName.png beside the
// program's own screenshot path.
inline void ExpectWithinSmallScreen(QWidget &aWindow, const char *aName)
{
    // The manager frames and places a new window a moment after it is mapped.
    WaitUntil([&]() { return aWindow.frameGeometry() != aWindow.geometry(); }, std::chrono::seconds(2));
    QApplication::processEvents();
    const QRect available = aWindow.screen()->availableGeometry();
    EXPECT_EQ(available.size(), QSize(1366, 768)) << "not on the small screen";
    const QRect frame = aWindow.frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << aName << ": window " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    for (const QAbstractButton *button : aWindow.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&aWindow) || qobject_cast<const QRadioButton *>(button))
            continue;
        const QRect shown(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(available.contains(shown)) << aName << ": button " << button->objectName().toStdString();
    }
    // Nothing is cut by the window's edges; what lies in a scrolling area scrolls.
    const QRect inside = aWindow.rect();
    for (const QWidget *child : aWindow.findChildren<QWidget *>()) {
        if (child->isWindow() || !child->isVisibleTo(&aWindow))
            continue;
        bool scrolls = false;
        for (const QWidget *up = child->parentWidget(); up && up != &aWindow; up = up->parentWidget())
            scrolls = scrolls || qobject_cast<const QAbstractScrollArea *>(up);
        if (scrolls)
            continue;
        const QRect placed(child->mapTo(&aWindow, QPoint()), child->size());
        EXPECT_TRUE(inside.contains(placed))
            << aName << ": " << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " past "
            << inside.width() << "x" << inside.height();
    }
    const QString path =
        QFileInfo(ScreenshotPath("small-screen.png")).dir().filePath(QString::fromUtf8(aName) + ".png");
    EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), path)) << path.toStdString();
}
