#pragma once

// The browser tests' local pages (TestBuildPaths::BrowserTestPages) and how long one may take to load.
#include "tests/support/TestBuildPaths.h"

#include <QString>
#include <QUrl>

#include <chrono>

constexpr auto PageTimeout = std::chrono::seconds(60);

inline QUrl Page(const char *aName)
{
    return QUrl::fromLocalFile(QString::fromUtf8(TestBuildPaths::BrowserTestPages) + QLatin1Char('/') +
                               QLatin1String(aName));
}
