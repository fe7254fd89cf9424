#pragma once

#include <QStringList>

// report design IN.fr3 [PICTURE] [PATTERN]: the print layout designer on files, in a window of its
// own with "Zapisz" (Ctrl+S); closing with changes asks "Zapisać zmiany?". Needs a QApplication.
int DesignLayout(const QStringList &aArgs);
