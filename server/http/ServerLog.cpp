/*
 * Defines the logging category under which the server's messages are filtered.
 */
#include "server/http/ServerLog.h"

Q_LOGGING_CATEGORY(lcServer, "tessaria.server")
