#pragma once

#include <QLoggingCategory>

// The territory's own log: road points read from the server, map searches.
Q_DECLARE_LOGGING_CATEGORY(lcTerritory)
