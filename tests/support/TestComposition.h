#pragma once

#include "platform/seam/Seam.h"

// The test programs' twin of the program's composition (shell/Composition): the basic classes
// and the seams every run of core code needs. What differs from the program: no message boxes
// (tests record messages with TRecordingUserMessages) and no main window, so the links of the
// server layer to the main window and the data module are installed by the tests that need them
// (InstallServerSeams).
TSeamGuards ComposeTestProgram();
