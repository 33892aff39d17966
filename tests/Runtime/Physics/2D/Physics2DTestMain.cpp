// Every scene of the 2D tests must leave the world with nothing but its ground body.
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const bool s_TeardownCheckInstalled = [] {
    Scene2D::teardownCheck = [](int bodies, int joints) {
        EXPECT_EQ(bodies, 1) << "bodies left behind by the scene";
        EXPECT_EQ(joints, 0) << "joints left behind by the scene";
    };
    return true;
}();
} // namespace
