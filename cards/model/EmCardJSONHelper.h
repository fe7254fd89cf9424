#pragma once

// The transport form of a card assignment: its object JSON with the assigned card inside as
// element 0 of "fDatabaseItemProperties" (TEmCardXPassanger::ToJSON, FillFromJSON and
// CreateFromJSON, declared with the assignment).
#include "cards/model/EmCardXPassanger.h"
