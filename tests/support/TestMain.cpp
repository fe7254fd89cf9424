// The main() of every test program: a Qt application object (widget tests get a QApplication
// from their own main), the registered classes, then GoogleTest.
#include "core/objects/BasicClasses.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterBasicClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
