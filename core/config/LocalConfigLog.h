#pragma once

#include <QLoggingCategory>

// Messages about the local configuration: settings files, registry hives, per-user settings.
// They never carry the values of settings.
Q_DECLARE_LOGGING_CATEGORY(lcConfig)
