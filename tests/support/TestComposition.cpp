#include "tests/support/TestComposition.h"

#include "core/app/ProgramSeams.h"
#include "core/objects/BasicClasses.h"

TSeamGuards ComposeTestProgram()
{
    RegisterBasicClasses();
    TSeamGuards seams;
    InstallCoreSeams(seams);
    return seams;
}
