// The X screen-saver extension's idle counter, in a file of its own: Xlib's macros (KeyPress,
// None, Bool ...) would collide with Qt's names elsewhere.
#include "shell/main/IdleTime.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class TScreenSaverIdleTime final : public IIdleTime
{
public:
    TScreenSaverIdleTime(Display *aDisplay, XScreenSaverInfo *aInfo) : FDisplay(aDisplay), FInfo(aInfo) {}
    ~TScreenSaverIdleTime() override
    {
        XFree(FInfo);
        XCloseDisplay(FDisplay);
    }
    TScreenSaverIdleTime(const TScreenSaverIdleTime &) = delete;
    TScreenSaverIdleTime &operator=(const TScreenSaverIdleTime &) = delete;

    std::chrono::milliseconds SinceLastInput() const override
    {
        if (!XScreenSaverQueryInfo(FDisplay, DefaultRootWindow(FDisplay), FInfo))
            return std::chrono::milliseconds::zero();
        return std::chrono::milliseconds(FInfo->idle);
    }

private:
    Display *FDisplay;
    XScreenSaverInfo *FInfo;
};

} // namespace

std::unique_ptr<IIdleTime> NewScreenSaverIdleTime()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // A connection of our own: the counter is asked once a second, never from Qt's own connection.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo *info = nullptr;
    if (XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        info = XScreenSaverAllocInfo();
    if (!info) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<TScreenSaverIdleTime>(display, info);
}
