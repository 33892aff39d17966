// Small device utilities: channel assignments, the matrix stack, frame statistics and
// the extension-word search.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Platform/SystemInfo.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Drives plain value types and free functions directly, without creating a graphics device. Apart
// from the extension search, the tests carry an object through a series of changes and check it
// along the way, so the calls can't be reordered freely. Where the matrix stack reports a problem
// by logging, a LogCapture picks up the message.
TEST(ChannelAssigns, DirectWiringFollowsCanonicalPairs)
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    EXPECT_TRUE(channels.IsDirectlyWired());
    // One pair that isn't canonical is enough to end direct wiring, even though the vertex pair is
    // still bound.
    channels.Bind(kShaderChannelVertex, kVertexCompColor);
    EXPECT_FALSE(channels.IsDirectlyWired());
    channels.Unbind(kVertexCompColor);
    EXPECT_TRUE(channels.IsDirectlyWired());
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), -1);
    channels.Bind(kShaderChannelTangent, kVertexCompTexCoord2);
    EXPECT_TRUE(channels.IsDirectlyWired());
    channels.Bind(7, 20);
    EXPECT_FALSE(channels.IsDirectlyWired());
    // One bit per bound source: 0 for vertex, 5 for tangent, 7 for the pair just added. Unbinding
    // the colour target did not clear bit 0, because vertex still feeds its own target.
    EXPECT_EQ(channels.GetSourceMap(), (1u << 0) | (1u << 5) | (1u << 7));

    EXPECT_EQ(GetShaderChannelFromName("TexCoord1"), kShaderChannelTexCoord1);
    EXPECT_EQ(GetShaderChannelFromName("vertex"), kShaderChannelVertex);
    EXPECT_EQ(GetShaderChannelFromName("TexCoord2"), -1);
}

TEST(MatrixStack, FifteenPushesFitAndPopReturnsTheSavedMatrix)
{
    MatrixStack stack;
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    stack.Push(m);
    stack.Pop();
    EXPECT_TRUE(CompareApproximately(stack.GetMatrix(), m));
    LogCapture log;
    for (int i = 0; i < 15; ++i)
        stack.Push(m);
    EXPECT_FALSE(log.Contains("Matrix stack full depth reached"));
    // Fifteen pushes took the depth from 1 to 16; this sixteenth one logs and leaves it at 16.
    stack.Push(m);
    EXPECT_TRUE(log.Contains("Matrix stack full depth reached"));
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Reset();
    // After Reset the depth is 1, and a Pop there logs instead of going lower.
    stack.Pop();
    EXPECT_TRUE(log.Contains("Matrix stack empty"));
    EXPECT_EQ(stack.GetDepth(), 1);
}

TEST(GfxDeviceStats, ScreenParamsKeepUnsetValues)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenBytes, 49152);
    // -1 leaves a parameter as it was. 640 * 480 is 307200 pixels, so this total is 12 bytes per
    // pixel; setting the last parameter to 4 below makes it 4 + 4 * 8 = 36.
    stats.SetScreenParams(640, 480, -1, -1, -1, -1);
    EXPECT_EQ(stats.screenBytes, 3686400);
    stats.SetScreenParams(640, 480, -1, -1, -1, 4);
    EXPECT_EQ(stats.screenBytes, 640 * 480 * (4 + 4 * 8));
    stats.AddDrawCall(2, 4, 0.0);
    GfxDeviceStats copy;
    copy.CopyDeviceStats(stats);
    EXPECT_EQ(copy.draw.calls, 1);
    stats.ResetFrame();
    EXPECT_EQ(stats.draw.calls, 0);
    EXPECT_EQ(GetPrimitiveCount(10, 1), 8);
    EXPECT_EQ(GetPrimitiveCount(8, 2), 4);
}

TEST(GLExtensionQuery, OnlyWholeWordsMatch)
{
    const char* extensions = "GL_OES_depth24 GL_OES_depth_texture_cube_map GL_EXT_blend_minmax";
    EXPECT_TRUE(FindExtensionWord(extensions, "GL_OES_depth24"));
    EXPECT_TRUE(FindExtensionWord(extensions, "GL_EXT_blend_minmax"));
    // This is only the front of GL_OES_depth_texture_cube_map, so a plain substring search would
    // report it.
    EXPECT_FALSE(FindExtensionWord(extensions, "GL_OES_depth_texture"));
    EXPECT_FALSE(FindExtensionWord(extensions, "GL_OES"));
    // The text does occur in the list, but a query with a space in it is not a single word.
    EXPECT_FALSE(FindExtensionWord(extensions, "GL_OES_depth24 GL_OES"));
    EXPECT_FALSE(FindExtensionWord(extensions, ""));
    EXPECT_FALSE(FindExtensionWord(nullptr, "GL_OES_depth24"));
}

TEST(GraphicsCaps, DefaultsAndDerivedFlag)
{
    GraphicsCaps caps;
    EXPECT_EQ(caps.shaderCaps, 20);
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_FALSE(caps.supportsTextureFormat[15]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDefault]);
    FinalizeGraphicsCaps(caps);
    EXPECT_FALSE(caps.hasInstancingFeatures);
    caps.shaderCaps = 30;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    // The flag is derived, so it has to be computed again after the caps change.
    FinalizeGraphicsCaps(caps);
    // The outcome depends on the machine: at least 450 MB is required, and a reported size of 0
    // also passes.
    EXPECT_EQ(caps.hasInstancingFeatures, GetPhysicalMemoryMB() == 0 || GetPhysicalMemoryMB() >= 450);
    EXPECT_EQ(CheckGraphicsCapsSupported(caps), "");
}
} // namespace
