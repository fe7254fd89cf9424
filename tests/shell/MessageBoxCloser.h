#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// What a message box showed.
struct TShownMessageBox
{
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QWidget *Owner = nullptr;
};

// Runs aShow, which puts up a modal message box, and accepts the box once it is up: a timer looks
// for it meanwhile. What the box showed; nothing when none came up.
inline TShownMessageBox AcceptMessageBoxOf(const std::function<void()> &aShow)
{
    TShownMessageBox shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            shown = {box->windowTitle(), box->icon(), box->text(), box->parentWidget()};
            box->accept();
            closer.stop();
            return;
        }
    });
    closer.start(10);
    aShow();
    return shown;
}
