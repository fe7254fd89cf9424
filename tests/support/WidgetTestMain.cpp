// The main() of test programs with widgets: the test environment (as tests/support/TestMain), a
// QApplication on the headless platform, the registered classes, then GoogleTest. Such a program
// compiles this file among its own sources (TESSARIA_WIDGET_TEST_MAIN), so that this main() is the
// one linked rather than the one in test_support.
#include "core/objects/BasicClasses.h"

#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TTestEnvironment environment;
    QApplication app(argc, argv);
    RegisterBasicClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
