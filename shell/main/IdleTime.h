#pragma once

#include <QObject>

#include <chrono>
#include <memory>

// How long the person at the machine has not touched keyboard or mouse, in any window.
class IIdleTime
{
public:
    virtual ~IIdleTime() = default;
    virtual std::chrono::milliseconds SinceLastInput() const = 0;
};

// The X server's own idle counter (screen-saver extension): input in other programs counts too.
// nullptr where the display is no X display or lacks the extension.
std::unique_ptr<IIdleTime> NewScreenSaverIdleTime();

// Input to this program only, seen by an application-wide event filter: the fallback on displays
// without the X extension (Wayland, the headless platform). Installs itself on aApplication.
class TInputFilterIdleTime final : public QObject, public IIdleTime
{
    Q_OBJECT
    Q_DISABLE_COPY(TInputFilterIdleTime)

public:
    explicit TInputFilterIdleTime(QObject *aApplication);
    std::chrono::milliseconds SinceLastInput() const override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    std::chrono::steady_clock::time_point FLastInput;
};

// The X counter where the display offers it, else the event filter on aApplication.
std::unique_ptr<IIdleTime> NewSystemIdleTime(QObject *aApplication);
