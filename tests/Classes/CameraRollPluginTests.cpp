// The camera roll's plug-in through a real surfaceless OpenGL ES 3 device: a frame whose top
// half is red and bottom half blue is written as an opaque PNG that loads upright.

#include "Classes/CameraRollPlugin.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
TEST(CameraRollPluginTest, TheFrameIsWrittenUprightAndOpaque)
{
    GLES30TestContext gles;
    std::string whyNot;
    if (!gles.Start(8, 6, MakeTestTempDir("camera-roll-cache"), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    GfxDeviceGLES30& device = gles.Device();
    device.SetViewport(0, 0, 8, 6);
    // GL rows count from the bottom: rows 0-2 blue, rows 3-5 red, alpha left at 0.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 3);
    glClearColor(0.0F, 0.0F, 1.0F, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 3, 8, 3);
    glClearColor(1.0F, 0.0F, 0.0F, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    const std::string path = MakeTestTempDir("camera-roll") + "/snapshot.png";
    ASSERT_TRUE(WriteCameraRollPicture(device, 8, 6, path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Image image;
    ImageTarget target(image);
    ASSERT_TRUE(LoadPNGIntoImage(target, bytes.data(), bytes.size()));
    ASSERT_EQ(8, image.GetWidth());
    ASSERT_EQ(6, image.GetHeight());
    // Loaded images hold their rows bottom first, like textures: row 5 is the picture's top.
    const uint8_t* top = image.GetRowPtr(5);
    const uint8_t* bottom = image.GetRowPtr(0);
    EXPECT_EQ(255, top[0]) << "opaque";
    EXPECT_EQ(255, top[1]) << "the top is red";
    EXPECT_EQ(0, top[3]);
    EXPECT_EQ(0, bottom[1]);
    EXPECT_EQ(255, bottom[3]) << "the bottom is blue";
    gles.Stop();
}
} // namespace
