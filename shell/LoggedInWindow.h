#pragma once

#include <QWidget>

class QLabel;

// The plain window shown after a successful login until the main window exists: it names the
// logged-in user.
class TLoggedInWindow : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TLoggedInWindow)

public:
    explicit TLoggedInWindow(QWidget *aParent = nullptr);
    // Shows the current user's name, login and group.
    void ShowCurrentUser();
    QString UserText() const;

private:
    QLabel *FUser;
};
