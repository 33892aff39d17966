// The light pre-pass loop's stencil bookkeeping: layer channels and the base pass's
// references, and its entry order.
#include "Runtime/Rendering/Loops/PrePassRenderLoop.h"

#include <gtest/gtest.h>

TEST(PrePassStencil, TheFirstFourExcludedLayersGetChannelsThreeToZero)
{
    LayerStencilChannels channels;
    // Layers 2, 5, 8, 9 and 30: five layers some light excludes.
    AssignLayerStencilChannels(channels, (1u << 2) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 30));
    EXPECT_EQ(5, channels.count);
    EXPECT_EQ(3, channels.channels[2]);
    EXPECT_EQ(2, channels.channels[5]);
    EXPECT_EQ(1, channels.channels[8]);
    EXPECT_EQ(0, channels.channels[9]);
    EXPECT_EQ(-1, channels.channels[30]);
    EXPECT_EQ(-1, channels.channels[0]);
    // Only layer 8 excluded: it gets channel 3.
    AssignLayerStencilChannels(channels, 1u << 8);
    EXPECT_EQ(3, channels.channels[8]);
    EXPECT_EQ(1, channels.count);
}

TEST(PrePassStencil, LightmappedAndProbeLitObjectsLeaveTheRealtimeBitClear)
{
    EXPECT_EQ(0x80, PrePassStencilReference(true, false));
    EXPECT_EQ(0x80, PrePassStencilReference(false, true));
    EXPECT_EQ(0xC0, PrePassStencilReference(false, false));
}

TEST(PrePassOrder, EntriesSortByLayerQueueLightmapStaticBatchThenNearestFirst)
{
    RenderObjectEntry a, b;
    a.queue = b.queue = 2000;
    a.staticBatchKey = 5;
    b.staticBatchKey = 9;
    EXPECT_TRUE(CompareRenderObjectEntries(b, a)) << "larger static batch keys first";
    b.staticBatchKey = 5;
    a.sortDistance = 3.0F;
    b.sortDistance = 1.0F;
    EXPECT_TRUE(CompareRenderObjectEntries(a, b)) << "larger sort distance (nearer) first";
    b.lightmapIndex = 0;
    EXPECT_TRUE(CompareRenderObjectEntries(b, a)) << "lightmap index before distance";
    a.queue = 1000;
    EXPECT_TRUE(CompareRenderObjectEntries(a, b)) << "queue before lightmap index";
}
