/*
 * Defines the lcServer logging category, which logging rules address as "tessaria.server".
 */
#include "server/base/ServerLog.h"

Q_LOGGING_CATEGORY(lcServer, "tessaria.server")
