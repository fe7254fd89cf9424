#pragma once

#include "platform/seam/Seam.h"

// The screens (everything after the log-on: the desk, the settings page, the domains' editors and
// lists, the printouts) and the libraries only they use live in a library of their own,
// libtessaria_screens.so, beside the program: the program that shows the log-on dialog loads none
// of it, and opens it after the first accepted log-on.

// The library's one entry point, looked up by this name: composes the screens into aSeams
// (ComposeScreens of shell/Composition.h).
#define TESSARIA_SCREENS_MODULE_ENTRY "TessariaScreensModule"
extern "C" void TessariaScreensModule(TSeamGuards &aSeams);

// Opens the screens library from the program's folder and composes the screens into aSeams; then
// the global company and place records are made anew of the classes it registered. False, the
// reason shown to the user, when the library cannot be opened.
bool LoadScreensModule(TSeamGuards &aSeams);
