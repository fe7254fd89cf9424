// The X screen-saver extension's idle counter, in a file of its own: Xlib's macros (KeyPress,
// None, Bool ...) would collide with Qt's names elsewhere. The two X libraries are opened only
// when the display is an X display, so that the program's start loads neither elsewhere.
#include "shell/main/IdleTime.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <dlfcn.h>

namespace {

// The functions of libX11 and libXss the counter calls.
struct TXFunctions
{
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XFree) Free = nullptr;
    decltype(&XDefaultRootWindow) DefaultRoot = nullptr;
    decltype(&XScreenSaverQueryExtension) QueryExtension = nullptr;
    decltype(&XScreenSaverAllocInfo) AllocInfo = nullptr;
    decltype(&XScreenSaverQueryInfo) QueryInfo = nullptr;
    void *X11 = nullptr;
    void *Xss = nullptr;

    bool Load()
    {
        X11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        Xss = X11 ? dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!Xss)
            return false;
        Resolve(OpenDisplay, X11, "XOpenDisplay");
        Resolve(CloseDisplay, X11, "XCloseDisplay");
        Resolve(Free, X11, "XFree");
        Resolve(DefaultRoot, X11, "XDefaultRootWindow");
        Resolve(QueryExtension, Xss, "XScreenSaverQueryExtension");
        Resolve(AllocInfo, Xss, "XScreenSaverAllocInfo");
        Resolve(QueryInfo, Xss, "XScreenSaverQueryInfo");
        return OpenDisplay && CloseDisplay && Free && DefaultRoot && QueryExtension && AllocInfo && QueryInfo;
    }
    void Unload()
    {
        if (Xss)
            dlclose(Xss);
        if (X11)
            dlclose(X11);
        Xss = X11 = nullptr;
    }

private:
    template <class F> static void Resolve(F &aFunction, void *aLibrary, const char *aName)
    {
        aFunction = reinterpret_cast<F>(dlsym(aLibrary, aName));
    }
};

class TScreenSaverIdleTime final : public IIdleTime
{
public:
    TScreenSaverIdleTime(const TXFunctions &aX, Display *aDisplay, XScreenSaverInfo *aInfo)
        : FX(aX), FDisplay(aDisplay), FInfo(aInfo)
    {
    }
    ~TScreenSaverIdleTime() override
    {
        FX.Free(FInfo);
        FX.CloseDisplay(FDisplay);
        FX.Unload();
    }
    TScreenSaverIdleTime(const TScreenSaverIdleTime &) = delete;
    TScreenSaverIdleTime &operator=(const TScreenSaverIdleTime &) = delete;

    std::chrono::milliseconds SinceLastInput() const override
    {
        if (!FX.QueryInfo(FDisplay, FX.DefaultRoot(FDisplay), FInfo))
            return std::chrono::milliseconds::zero();
        return std::chrono::milliseconds(FInfo->idle);
    }

private:
    TXFunctions FX;
    Display *FDisplay;
    XScreenSaverInfo *FInfo;
};

} // namespace

std::unique_ptr<IIdleTime> NewScreenSaverIdleTime()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    TXFunctions x;
    if (!x.Load()) {
        x.Unload();
        return nullptr;
    }
    // A connection of our own: the counter is asked once a second, never through Qt's own.
    Display *display = x.OpenDisplay(nullptr);
    if (!display) {
        x.Unload();
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    XScreenSaverInfo *info = nullptr;
    if (x.QueryExtension(display, &eventBase, &errorBase))
        info = x.AllocInfo();
    if (!info) {
        x.CloseDisplay(display);
        x.Unload();
        return nullptr;
    }
    return std::make_unique<TScreenSaverIdleTime>(x, display, info);
}
