#include "tests/support/TestComposition.h"

#include "companies/model/BusPC.h"
#include "companies/model/Companies.h"
#include "core/app/ProgramSeams.h"
#include "core/objects/BasicClasses.h"

TSeamGuards ComposeTestProgram()
{
    RegisterBasicClasses();
    // What core makes as "TCompany" (the owner company, the company list) is the full record, as
    // in the program.
    RegisterCompaniesClasses();
    RegisterBusPCClasses();
    TSeamGuards seams;
    InstallCoreSeams(seams);
    return seams;
}
