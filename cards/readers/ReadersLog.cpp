/*
 * Defines the logging category under which the card readers' warnings appear.
 */
#include "cards/readers/ReadersLog.h"

Q_LOGGING_CATEGORY(lcReaders, "tessaria.cards.readers")
