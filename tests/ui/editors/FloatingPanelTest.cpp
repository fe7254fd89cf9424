// The floating editor panel's colours: its frame and caption in the highlight's, what it holds not.
#include "ui/editors/FloatingPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

TEST(FloatingPanel, OnlyTheFrameAndTheCaptionTakeTheHighlightColours)
{
    const QPalette standard = QApplication::palette();
    QFrame panel;
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *caption = new QLabel(QStringLiteral("Edycja"));
    layout->addWidget(caption);
    // Stands for a docked editor's label.
    auto *docked = new QLabel(QStringLiteral("Imię"));
    layout->addWidget(docked);
    PaintAsFloatingPanel(&panel, caption);
    panel.resize(200, 80);

    EXPECT_EQ(caption->palette().color(QPalette::WindowText), standard.color(QPalette::HighlightedText));
    EXPECT_EQ(docked->palette().color(QPalette::WindowText), standard.color(QPalette::WindowText));
    EXPECT_EQ(panel.palette().color(QPalette::WindowText), standard.color(QPalette::WindowText));
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), standard.color(QPalette::Highlight));
}
