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

// Registers the persistent classes the program needs up to the log-on: the basic classes, the
// users and their session, the parameters and the program's version record.
void RegisterStartClasses();

// What the program installs up to the log-on: the start classes and the seams of core, the
// server and the messages. The screens and what only they use come after the log-on
// (ComposeScreens in shell/Composition.h). The seams stay installed until the answer is destroyed.
TSeamGuards ComposeStart(TProgramParts aParts);
