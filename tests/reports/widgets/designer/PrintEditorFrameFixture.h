#pragma once

// The print layout designer offscreen in a window of its own, for the designer's tests: a layout
// with one object of each kind, pictures whose rows can be told apart, the attributes two layouts
// differ in, and the clicks, drags and keys a user gives the page.
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "tests/support/RecordingUserMessages.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

// A card-sized page with one band and one object of each kind the designer shows, and the same
// again on a second page behind a subreport.
QByteArray DesignerFixtureLayout(int aPages = 1);

// A picture whose every row has a colour of its own (red = row / 4, green = row % 4 * 60).
QByteArray RowCodedPicture(int aWidth, int aHeight);

// The row of such a picture a pixel was taken from.
int RowOf(QRgb aPixel);

// Every attribute of every element that differs between two layouts, as "object.attribute".
QStringList LayoutDifferences(const QByteArray &aBefore, const QByteArray &aAfter);

class TPrintEditorFrameFixture : public ::testing::Test
{
protected:
    TPrintEditorFrameFixture()
    {
        Window.resize(1100, 700);
        Frame = new TframePrintEditor(&Window, PrintEditorFrame::TFrameEditorMode::femFull);
        Frame->resize(1100, 700);
        Window.show();
    }

    void LoadLayout(const QByteArray &aLayout, const QByteArray &aPicture = QByteArray())
    {
        Layout = aLayout;
        Picture = aPicture;
        Pattern = aLayout;
        Frame->LoadFromStream(&Layout, &Picture, &Pattern, false);
    }

    bool Save() { return Frame->Save(); }

    QToolButton *Button(const char *aName) const { return Frame->findChild<QToolButton *>(QLatin1String(aName)); }

    void Click(QWidget *aWidget, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, QPoint aAt = QPoint(3, 3))
    {
        QTest::mouseClick(aWidget, Qt::LeftButton, aModifiers, aAt);
    }
    // A click on the page at aAt inside the element.
    void Click(TDesignElement *aElement, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, QPoint aAt = QPoint(3, 3))
    {
        Click(Frame->DesignPanel(), aModifiers, aElement->SurfaceRect().topLeft() + aAt);
    }

    // A press, a move by aBy and a release, as the mouse gives them.
    void Drag(QWidget *aWidget, QPoint aFrom, QPoint aBy)
    {
        const QPoint global = aWidget->mapToGlobal(aFrom);
        QMouseEvent press(QEvent::MouseButtonPress, aFrom, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(aWidget, &press);
        QMouseEvent move(QEvent::MouseMove, aFrom + aBy, global + aBy, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(aWidget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, aFrom + aBy, global + aBy, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(aWidget, &release);
    }
    void Drag(TDesignElement *aElement, QPoint aFrom, QPoint aBy)
    {
        Drag(Frame->DesignPanel(), aElement->SurfaceRect().topLeft() + aFrom, aBy);
    }

    // The element drawn alone on white, as the page draws it.
    static QImage Drawn(TDesignElement *aElement)
    {
        QImage image(aElement->Geometry().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        aElement->PaintOnSurface(painter);
        return image;
    }

    void Key(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QTest::keyClick(Frame->ScrollBox(), static_cast<Qt::Key>(aKey), aModifiers);
    }

    QString Status(int aPanel) const
    {
        return Frame->findChild<QLabel *>(QStringLiteral("sbEditorPanel%1").arg(aPanel))->text();
    }

    TRecordingUserMessages Messages;
    QWidget Window;
    TframePrintEditor *Frame = nullptr;
    QByteArray Layout;
    QByteArray Picture;
    QByteArray Pattern;
};

// One suite for the frame's tests, whichever file holds them.
using PrintEditorFrameTest = TPrintEditorFrameFixture;
