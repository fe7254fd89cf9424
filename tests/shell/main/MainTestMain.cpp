// The main() of the main-window tests: the test environment, a QApplication (on the headless
// platform unless the test runs on a display), then GoogleTest.
#include "tests/support/TestEnvironment.h"
#include "ui/widgets/TessariaApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TTestEnvironment environment;
#ifdef TESSARIA_BROWSER_ENGINE_LINKED
    // The browser engine shares the program's OpenGL contexts, as in the program. Programs
    // without the engine make no shared context (a display's GL driver keeps memory it never
    // gives back, which the sanitizer build would report).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TTessariaApplication app(argc, argv);
    // The window stays when a test closes it: each test decides when it goes.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
