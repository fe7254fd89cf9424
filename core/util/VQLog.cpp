/*
 * Discards its arguments, so a call has no effect.
 */
#include "core/util/VQLog.h"

void TraceLog(const QString &, const QString &, int, int, int, bool) {}
