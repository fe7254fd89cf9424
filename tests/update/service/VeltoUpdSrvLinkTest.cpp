// The service is a daemon: it must start on a machine without a display or the GUI libraries.
#include "tests/support/TestBuildPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(VeltoUpdSrvLink, LinksQtCoreAndNetworkButNoGuiOrWidgets)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QString::fromUtf8(TestBuildPaths::VeltoUpdSrvExecutable)});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Core.so"))) << libraries.toStdString();
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Network.so"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Widgets"))) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QStringLiteral("libQt6Gui"))) << libraries.toStdString();
}
