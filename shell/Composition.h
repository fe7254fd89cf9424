#pragma once

#include "platform/seam/Seam.h"

#include <functional>

class IUserMessages;

// The parts the program is made of that core code reaches through seams.
struct TProgramParts
{
    IUserMessages *Messages = nullptr;
    // The main window's log-out, which brings the login dialog back (a refused session).
    std::function<void()> LogoutUser;
};

// Registers every persistent class of the program by name, so that objects can be made from the
// class names that travel in URLs and JSON.
void RegisterProgramClasses();

// Registers the screens of every page and domain in the screen registry (ui/widgets/ScreenRegistry.h):
// the settings page's action table, the company tree of the list pages, the fee buttons and the
// reports page's date filter of their tree browse frames. The main window reads the
// action tables when it is made.
void RegisterProgramScreens();

// The composition root: registers the program's classes and installs every seam of the program
// (tests/support/TestComposition is its twin for the test programs). The seams stay installed
// until the answer is destroyed. NoChromiumOnStart() is read here: the start folder comes first.
TSeamGuards ComposeProgram(TProgramParts aParts);
