/*
 * Checks that the class registry finds a class by bare or module-qualified name and answers null
 * for an unknown one.
 */
#include "core/objects/BasicClasses.h"
#include "core/objects/ClassRegistry.h"

#include <gtest/gtest.h>

TEST(ClassRegistry, FindsBasicClassesByBareAndQualifiedName)
{
    EXPECT_EQ(GetClass("TDatabaseItem"), &TDatabaseItem::StaticClass());
    EXPECT_EQ(GetClass("BasicClasses.TDatabaseItem"), &TDatabaseItem::StaticClass());
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
}
