#pragma once

#include <QLoggingCategory>

// The server's own log: details a reply must not carry (SQL, table layout) and refused requests.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
