#include "core/widgets/VQFormUtils.h"

#include "core/util/VQUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWidget>

namespace {

QScreen *ScreenOf(const QWidget *AForm)
{
    QScreen *screen = AForm->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The window AForm is opened from; nullptr for none.
QWidget *OpenedFrom(const QWidget *AForm)
{
    QWidget *from = AForm->parentWidget() ? AForm->parentWidget()->window() : nullptr;
    if (!from)
        from = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    return from && from != AForm && from->isVisible() ? from : nullptr;
}

// What the window system draws around a window (title bar, borders): AForm's own once it is
// shown with them, else that of the window it is opened from (or of any window shown), so that a
// window placed before its first show keeps its title bar and its buttons on the screen. A
// maximized window has its title bar drawn but not its borders, which a window placed over it gets:
// they are allowed for, so that its bottom edge stays on the screen too.
QSize FrameAround(const QWidget *AForm, const QWidget *AFrom)
{
    constexpr int BorderAllowance = 8;
    const auto frameOf = [AForm](const QWidget *aWindow) {
        if (!aWindow)
            return QSize();
        QSize frame = (aWindow->frameGeometry().size() - aWindow->size()).expandedTo(QSize(0, 0));
        if (aWindow != AForm && frame.height() > 0 && (aWindow->isMaximized() || aWindow->isFullScreen()))
            frame += QSize(BorderAllowance, BorderAllowance);
        return frame;
    };
    const auto drawn = [](QSize aFrame) { return aFrame.width() + aFrame.height() > 0; };
    if (const QSize own = frameOf(AForm); drawn(own))
        return own;
    if (const QSize opener = frameOf(AFrom); drawn(opener))
        return opener;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window != AForm && window->isVisible() && drawn(frameOf(window)))
            return frameOf(window);
    return QSize(0, 0);
}

} // namespace

QWidget *WindowOpenedFrom(const QWidget *AForm)
{
    return OpenedFrom(AForm);
}

void PlaceOverParentWindow(QWidget *AForm)
{
    PlaceOverWindow(AForm, OpenedFrom(AForm));
}

void PlaceOverWindow(QWidget *AForm, const QWidget *AFrom)
{
    if (!AForm->testAttribute(Qt::WA_Resized))
        AForm->adjustSize();
    const QWidget *from = AFrom && AFrom != AForm && AFrom->isVisible() ? AFrom : nullptr;
    const QScreen *screen = from ? from->screen() : ScreenOf(AForm);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize around = FrameAround(AForm, from);
    QSize size = AForm->size().boundedTo(available.size() - around);
    if (size != AForm->size())
        AForm->resize(size);
    // Before the first show the frame is not known yet: the window system adds it around this.
    QRect frame(QPoint(), (AForm->size() + around).boundedTo(available.size()));
    frame.moveCenter(from ? from->frameGeometry().center() : available.center());
    frame.moveLeft(qBound(available.left(), frame.left(), available.right() + 1 - frame.width()));
    frame.moveTop(qBound(available.top(), frame.top(), available.bottom() + 1 - frame.height()));
    AForm->move(frame.topLeft());
}

void CentreOnScreen(QWidget &aWindow)
{
    const QScreen *screen = aWindow.screen() ? aWindow.screen() : QGuiApplication::primaryScreen();
    if (screen)
        aWindow.move(screen->availableGeometry().center() - aWindow.rect().center());
}

void PositionForm(QWidget *AForm, int ATop, int ALeft)
{
    if (ATop < 0 && ALeft < 0)
        return;
    const QScreen *screen = ScreenOf(AForm);
    const QSize desktop = screen ? screen->virtualSize() : QSize();
    const QSize form = AForm->frameGeometry().size();
    int top = AForm->y();
    int left = AForm->x();
    if (ATop >= 0) {
        if (ATop + form.height() > desktop.height())
            ATop = desktop.height() - form.height();
        top = qMax(ATop, 0);
    }
    if (ALeft >= 0) {
        if (ALeft + form.width() > desktop.width())
            ALeft = desktop.width() - form.width();
        left = ALeft;
    }
    // move() also marks the position as chosen, so the window system does not place the form.
    AForm->move(left, top);
}

void PositionFormFromParams(QWidget *AForm, const TVariantArray &AParams)
{
    int top = -1;
    int left = -1;
    ParamAsInteger(QStringLiteral("top"), AParams, top);
    ParamAsInteger(QStringLiteral("left"), AParams, left);
    if (top != -1 && left != -1) {
        PositionForm(AForm, top, left);
        return;
    }
    const QScreen *screen = ScreenOf(AForm);
    if (!screen)
        return;
    QRect frame = AForm->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    AForm->move(frame.topLeft());
}

void SetRoundRegion(QWidget *AControl, int ARadius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(AControl->rect()), ARadius, ARadius);
    AControl->setMask(QRegion(path.toFillPolygon().toPolygon()));
    // The text must keep clear of the rounded corners.
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        edit->setTextMargins(4, 4, 4, 4);
    else
        AControl->setContentsMargins(4, 4, 4, 4);
    AControl->update();
}
