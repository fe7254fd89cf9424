#pragma once

#include "core/users/UserSettings.h"

#include <memory>

// The printers the program uses: the composition installs the system's (CUPS through Qt's printer
// information), tests their own list. Until one is installed there is no printer at all.
IUserPrinters &UserPrinters();
std::shared_ptr<IUserPrinters> SetUserPrinters(std::shared_ptr<IUserPrinters> APrinters);
