#pragma once

#include <QString>

// The trace hook that the wizard, the main window and other screens call with a caption or method
// name and a message. It records nothing.
void TraceLog(const QString &ASource, const QString &AMessage, int AValue1 = 0, int AValue2 = 0, int AValue3 = 0,
              bool AException = false);
