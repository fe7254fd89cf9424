/*
 * Defines the logging category for warnings about locally stored settings.
 */
#include "core/config/LocalConfigLog.h"

Q_LOGGING_CATEGORY(lcConfig, "tessaria.core.config")
