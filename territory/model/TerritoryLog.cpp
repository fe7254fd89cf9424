/*
 * Defines the territory's logging category, named "tessaria.territory", once for the program.
 */
#include "territory/model/TerritoryLog.h"

Q_LOGGING_CATEGORY(lcTerritory, "tessaria.territory")
