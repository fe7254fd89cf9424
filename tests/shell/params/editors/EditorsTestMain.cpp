// The main() of the parameter-editor tests: the test environment (as tests/support/TestMain), a
// QApplication on the headless platform, the registered classes, then GoogleTest.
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
