#pragma once

#include <QApplication>

// The program's application object: the one exception boundary of the event loop. An `Exception`
// or `std::exception` escaping any event handler (a slot, a timer, a posted event) ends at the
// event's delivery: it is logged, its message is shown through the user-messages seam, and the
// program goes on with its windows as they stand.
class TTessariaApplication : public QApplication
{
public:
    TTessariaApplication(int &argc, char **argv);
    ~TTessariaApplication() override = default;
    Q_DISABLE_COPY(TTessariaApplication)

    bool notify(QObject *aReceiver, QEvent *aEvent) override;

private:
    // While the message of one exception is on screen, a further one (a paint event failing again
    // under the message box) is logged only, so that message boxes never pile up.
    bool FShowingError = false;
};
