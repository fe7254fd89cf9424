#pragma once

// The search that the residents' list adds for its person types: the residents of the city.
#include <QString>

inline const QString CitizenTypes =
    QStringLiteral("(DriverType_ID = 60 or DriverType_ID = 62 or DriverType_ID = 63 or DriverType_ID = 64)");
