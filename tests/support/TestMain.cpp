// The main() of every test program: the test environment (temporary XDG folders, the test
// composition, every seam put back after each test), a Qt application object (widget tests get a
// QApplication from their own main), then GoogleTest.
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const TTestEnvironment environment;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
