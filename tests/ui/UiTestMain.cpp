// The main() of the subsystem-2 tests: a QApplication on the headless platform with one
// 1920 x 1080 screen, the registered classes, the lists' print preview, then GoogleTest.
#include "core/objects/BasicClasses.h"
#include "tests/ui/TestCard.h"

#include "tests/support/TestBuildPaths.h"
#include "tests/support/TestEnvironment.h"
#include "ui/export/PrintPreview.h"
#include "ui/widgets/TessariaApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Test discovery and a direct run have no ctest environment: they must never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + TestBuildPaths::UiTestScreen);
    const TTestEnvironment environment;
    TTessariaApplication app(argc, argv);
    RegisterBasicClasses();
    RegisterTestCard();
    SetListPrintShower(ShowTableReportPreview);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
