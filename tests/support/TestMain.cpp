// Test entry: runs the start-up steps every engine test expects, then GoogleTest.
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    RunTestEnvironmentSetUp();
    const int result = RUN_ALL_TESTS();
    RunTestEnvironmentTearDown();
    return result;
}
