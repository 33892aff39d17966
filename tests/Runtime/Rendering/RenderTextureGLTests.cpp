// A render texture on the real OpenGL ES 3 device (surfaceless EGL): cleared while active,
// read back, and kept apart from the back buffer.
#include "Runtime/Rendering/RenderTexture.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/RenderingTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// Clears two render targets to different colours and reads single pixels to see which target
// received each clear. SetUp starts a 16 x 16 context and leaves through the skip macro, with the
// reason, if EGL cannot start. TearDown destroys the test objects before it stops the context,
// because render textures may still own surfaces on that device; this is why the object scope sits
// behind a unique_ptr.
class RenderTextureGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(16, 16, MakeTestTempDir("rendertexture-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    void TearDown() override
    {
        m_Objects.reset();
        m_Gles.Stop();
    }
    // A failed assertion returns from this helper only, and the caller goes on with its old pixel
    // values.
    void ReadPixel(int x, int y, uint8_t out[4]) { ASSERT_TRUE(m_Gles.Device().CaptureScreenshot(x, y, 1, 1, out)); }

    GLES30TestContext m_Gles;
    std::unique_ptr<TestObjectScope> m_Objects = std::make_unique<TestObjectScope>();
};

TEST_F(RenderTextureGLTest, ClearedTextureReadsBackItsColourAndLeavesTheBackBufferAlone)
{
    ASSERT_TRUE(RenderTexture::IsEnabled());
    GfxDevice& device = m_Gles.Device();
    const float green[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    const float red[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    device.Clear(kClearColor, green, 1.0F, 0);

    RenderTexture* rt = m_Objects->Make<RenderTexture>();
    rt->SetWidth(8);
    rt->SetHeight(8);
    rt->AwakeFromLoad(kAwakeCreatedFromCode);
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    EXPECT_EQ(rt, RenderTexture::GetActive());
    int32_t viewport[4];
    device.GetViewport(viewport);
    // Making the texture active also sets the viewport, from 16 to the texture's 8.
    EXPECT_EQ(8, viewport[2]);
    device.Clear(kClearColor | kClearDepth, red, 1.0F, 0);
    uint8_t pixel[4] = {};
    ReadPixel(3, 5, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);

    RenderTexture::SetActive(nullptr);
    // Pixel (12, 12) exists in the back buffer but lies outside the 8 x 8 texture. Green here
    // shows that the red clear went elsewhere.
    ReadPixel(12, 12, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);

    // Back on the texture: its contents are still there; released while active, it unbinds.
    ASSERT_TRUE(RenderTexture::SetActive(rt));
    ReadPixel(7, 7, pixel);
    EXPECT_EQ(255, pixel[0]);
    LogCapture log;
    rt->Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // Release returns the device memory at once, although the texture object still exists.
    EXPECT_EQ(0, device.GetRenderTextureBytes());
}
