// The main() of the browser tests: the browser engine wants its application attribute before the
// application object; then the registered classes and GoogleTest.
#include "core/objects/BasicClasses.h"
#include "tests/ui/TestCard.h"

#include "tests/support/TestEnvironment.h"
#include "ui/widgets/TessariaApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // ctest runs these on Xvfb; a direct run without a display takes the headless platform, on
    // which the engine runs as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TTestEnvironment environment;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TTessariaApplication app(argc, argv);
    RegisterBasicClasses();
    RegisterTestCard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
