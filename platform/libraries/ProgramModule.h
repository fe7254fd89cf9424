#pragma once

#include <QString>
#include <QtGlobal>

// The entry function of one of the program's own module libraries (the browser engine, the
// camera engine), which link heavy libraries the program's start must not load. Looked up in the
// running program first (a test program may link the module's code itself), then in the library
// aFileName beside the program, and, only for a program that runs from inside this build tree (the
// tests), in aBuildDir where the build puts it: an installed program never opens a library of some
// old build. A library once opened stays loaded for the rest of the run. nullptr, with a warning
// naming aWhat, when none has the entry.
QFunctionPointer ResolveProgramModule(const QString &aFileName, const QString &aBuildDir, const char *aEntry,
                                      const char *aWhat);
