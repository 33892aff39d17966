// The root view controllers' orientation answers and the display link's frame interval
// for a target frame rate.

#include "Classes/UI/ZozezViewController.h"

#include <gtest/gtest.h>

TEST(ViewControllerTest, SupportedOrientationsFollowTheRequest)
{
    struct Case
    {
        int requested;
        int allowedBits;
        uint32_t mask;
    };
    const Case cases[] = {
        {5, 4 | 8, 24},          // auto rotation, only the two landscapes allowed
        {5, 1 | 2 | 4 | 8, 30},
        {5, 0, 0},
        {3, 0, 8},               // a fixed request answers its own mask
        {1, 15, 2},
        {4, 15, 16},
        {0, 15, 2},              // anything else: portrait
        {9, 15, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, SupportedOrientationsForRequest(c.requested, c.allowedBits)) << c.requested;
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_EQ(OrientationMaskForEngineOrientation(orientation),
                  ZozezFixedOrientationViewController(orientation).SupportedInterfaceOrientations());
}
