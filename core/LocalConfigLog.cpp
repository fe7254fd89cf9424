/*
 * Defines the logging category under which configuration messages can be filtered.
 */
#include "core/LocalConfigLog.h"

Q_LOGGING_CATEGORY(lcConfig, "tessaria.core.config")
