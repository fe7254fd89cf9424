#pragma once

// What the small-screen programs share: a window a clerk opens, placed by the window manager, must
// lie within the screen's free area with its frame and with every button it shows.
#include "tests/support/ServerHarness.h"
#include "tests/support/Screenshot.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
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
    const QString path = ScreenshotPath(QString::fromUtf8(aName) + ".png");
    EXPECT_TRUE(SaveScreenshot(aWindow.grab().toImage(), path)) << path.toStdString();
}

// Where aLabel paints its one-line text, in aRoot's coordinates.
inline QRect LabelTextRect(const QLabel &aLabel, const QWidget &aRoot)
{
    const QRect contents = aLabel.contentsRect();
    const QSize text(aLabel.fontMetrics().horizontalAdvance(aLabel.text()), aLabel.fontMetrics().height());
    const QRect aligned =
        QStyle::alignedRect(aLabel.layoutDirection(), aLabel.alignment(), text.boundedTo(contents.size()), contents);
    return QRect(aLabel.mapTo(&aRoot, aligned.topLeft()), aligned.size());
}

// Every label shown under aRoot reads whole: its one-line text fits its width and height, and no
// field, list or button shown under aRoot covers any part of it.
inline void ExpectLabelsReadable(const QWidget &aRoot, const char *aName)
{
    QList<const QWidget *> fields;
    for (const QWidget *child : aRoot.findChildren<QWidget *>()) {
        if (child->isVisible() &&
            (qobject_cast<const QLineEdit *>(child) || qobject_cast<const QComboBox *>(child) ||
             qobject_cast<const QAbstractSpinBox *>(child) || qobject_cast<const QPlainTextEdit *>(child) ||
             qobject_cast<const QTextEdit *>(child) || qobject_cast<const QAbstractButton *>(child)))
            fields.append(child);
    }
    for (const QLabel *label : aRoot.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || label->text().contains(u'\n') ||
            Qt::mightBeRichText(label->text()))
            continue;
        const std::string caption = label->text().toStdString();
        const QFontMetrics metrics = label->fontMetrics();
        EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text()))
            << aName << ": \"" << caption << "\" cut to " << label->contentsRect().width() << " px";
        EXPECT_GE(label->contentsRect().height(), metrics.height())
            << aName << ": \"" << caption << "\" " << label->contentsRect().height() << " px high";
        const QRect text = LabelTextRect(*label, aRoot);
        for (const QWidget *field : fields) {
            if (field->isAncestorOf(label) || label->isAncestorOf(field))
                continue;
            const QRect placed(field->mapTo(&aRoot, QPoint()), field->size());
            EXPECT_FALSE(placed.intersects(text))
                << aName << ": \"" << caption << "\" covered by " << field->metaObject()->className() << " "
                << field->objectName().toStdString();
        }
    }
}
