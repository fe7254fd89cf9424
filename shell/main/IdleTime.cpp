/*
 * Measures the time since the last input, preferring the X server's counter and falling back to an
 * event filter that notes the time of each input event the program receives.
 */
#include "shell/main/IdleTime.h"

#include <QEvent>

namespace {

bool IsInputEvent(QEvent::Type aType)
{
    switch (aType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletMove:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

// The count starts at construction, as if input had just happened; steady_clock keeps it
// unaffected by changes of the system time.
TInputFilterIdleTime::TInputFilterIdleTime(QObject *aApplication) : FLastInput(std::chrono::steady_clock::now())
{
    if (aApplication)
        aApplication->installEventFilter(this);
}

std::chrono::milliseconds TInputFilterIdleTime::SinceLastInput() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FLastInput);
}

bool TInputFilterIdleTime::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (IsInputEvent(aEvent->type()))
        FLastInput = std::chrono::steady_clock::now();
    // The event is only observed: the base class answers false, so it goes on to its receiver.
    return QObject::eventFilter(aWatched, aEvent);
}

std::unique_ptr<IIdleTime> NewSystemIdleTime(QObject *aApplication)
{
    if (std::unique_ptr<IIdleTime> x11 = NewScreenSaverIdleTime())
        return x11;
    return std::make_unique<TInputFilterIdleTime>(aApplication);
}
