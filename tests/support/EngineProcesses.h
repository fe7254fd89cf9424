#pragma once

#include <QStringList>

// The names of aParent's child processes that belong to the browser engine (their name starts
// with the engine's helper program's, "QtWebEngineProcess"), read from /proc. aParent 0: this
// process.
QStringList EngineChildren(qint64 aParent = 0);
