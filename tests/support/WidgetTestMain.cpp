// The main() of test programs with widgets: the test environment (as tests/support/TestMain), a
// QApplication on the headless platform, the registered classes, then GoogleTest. Such a program
// compiles this file among its own sources (TESSARIA_WIDGET_TEST_MAIN), so that this main() is the
// one linked rather than the one in test_support. The application object is the program's, with
// its exception boundary; a program of its own without the ui library (the updater) defines
// TESSARIA_PLAIN_APPLICATION and gets Qt's.
#include "core/objects/BasicClasses.h"

#include "tests/support/TestEnvironment.h"

#ifdef TESSARIA_PLAIN_APPLICATION
#include <QApplication>
using TTestApplication = QApplication;
#else
#include "ui/widgets/TessariaApplication.h"
using TTestApplication = TTessariaApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TTestEnvironment environment;
    TTestApplication app(argc, argv);
    RegisterBasicClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
