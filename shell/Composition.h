#pragma once

#include "platform/seam/Seam.h"
#include "shell/StartComposition.h"

// Registers every persistent class of the program by name, so that objects can be made from the
// class names that travel in URLs and JSON: the start classes and the domains' classes.
void RegisterProgramClasses();

// Registers the screens of every page and domain in the screen registry (ui/widgets/ScreenRegistry.h):
// the settings page and its action table, the users' administration, the company tree of the list
// pages, the fee buttons and the reports page's date filter of their tree browse frames. The main
// window reads the action tables after the log-on.
void RegisterProgramScreens();

// The screens' part of the composition: the domains' classes and screens and the seams only the
// screens use, into aSeams. The program makes it after the first log-on, from its screens library
// (shell/ScreensModule.cpp); NoChromiumOnStart() is read here.
void ComposeScreens(TSeamGuards &aSeams);

// The composition root: the start (shell/StartComposition.h) and the screens together
// (tests/support/TestComposition is its twin for the test programs). The seams stay installed
// until the answer is destroyed. NoChromiumOnStart() is read here: the start folder comes first.
TSeamGuards ComposeProgram(TProgramParts aParts);
