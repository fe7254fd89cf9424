// The entry point of libtessaria_screens.so.
#include "shell/ScreensModule.h"

#include "shell/Composition.h"

extern "C" __attribute__((visibility("default"))) void TessariaScreensModule(TSeamGuards &aSeams)
{
    ComposeScreens(aSeams);
}
