// Qt Gui's large fills, conversions and scales run on the thread that asks for them: the global
// thread pool is never woken (its threads, once started, would stay for half a minute), and the
// pixels are what the drawing asked for. Other thread pools keep Qt's own answers.
#include "tests/support/ProcessThreads.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <gtest/gtest.h>

namespace {

// The ids of this process's threads named as Qt names the threads of a thread pool.
QSet<QString> PooledThreads()
{
    return ThreadIdsNamed("Thread (pooled)");
}

TEST(InlinePainting, TheGlobalPoolCountsTheAskingThreadAsItsOwnOtherPoolsAnswerAsQtDoes)
{
    QThreadPool *global = QThreadPool::globalInstance();
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->contains(QThread::currentThread()));

    QThreadPool own;
    EXPECT_FALSE(own.contains(QThread::currentThread()));
    std::atomic<int> inside = -1;
    own.start([&]() { inside = own.contains(QThread::currentThread()) ? 1 : 0; });
    own.waitForDone();
    EXPECT_EQ(inside, 1);
    // A pool's own thread, asked about from outside while it runs a task, is still its own.
    std::atomic<QThread *> poolThread = nullptr;
    std::atomic<bool> asked = false;
    own.start([&]() {
        poolThread = QThread::currentThread();
        poolThread.notify_one();
        asked.wait(false);
    });
    poolThread.wait(nullptr);
    EXPECT_TRUE(own.contains(poolThread));
    EXPECT_FALSE(global->contains(poolThread));
    asked = true;
    asked.notify_one();
    own.waitForDone();
}

TEST(InlinePainting, LargeFillsConversionsAndScalesWakeNoPoolThreadAndDrawWhatWasAsked)
{
    const QSet<QString> before = PooledThreads();

    // A window-sized picture: a background, a gradient, a long vertical line (a span per line of
    // the picture: Qt would cut each of them into some thirty pieces).
    QImage picture(1600, 2000, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, 800, 2000), QColor(200, 220, 240));
        QLinearGradient gradient(800, 0, 1600, 0);
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::white);
        painter.fillRect(QRect(800, 0, 800, 2000), gradient);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawLine(10, 0, 10, 1999);
    }
    const QImage converted = picture.convertToFormat(QImage::Format_RGB888);
    const QImage scaled = picture.scaled(800, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QSet<QString> started = PooledThreads() - before;
    EXPECT_TRUE(started.isEmpty()) << started.size() << " pool threads started";

    for (const int y : {0, 999, 1999}) {
        EXPECT_EQ(picture.pixel(10, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(picture.pixel(400, y), qRgb(200, 220, 240)) << y;
        EXPECT_EQ(converted.pixel(400, y), qRgb(200, 220, 240)) << y;
        EXPECT_LT(qRed(picture.pixel(810, y)), 20) << y;
        EXPECT_GT(qRed(picture.pixel(1590, y)), 235) << y;
    }
    EXPECT_EQ(scaled.size(), QSize(800, 1000));
    EXPECT_EQ(scaled.pixel(200, 500), qRgb(200, 220, 240));
}

} // namespace
