#pragma once

// The browser tests' local pages (BROWSER_TEST_PAGES) and how long one may take to load.
#include <QString>
#include <QUrl>

#include <chrono>

constexpr auto PageTimeout = std::chrono::seconds(60);

inline QUrl Page(const char *aName)
{
    return QUrl::fromLocalFile(QStringLiteral(BROWSER_TEST_PAGES "/") + QLatin1String(aName));
}
