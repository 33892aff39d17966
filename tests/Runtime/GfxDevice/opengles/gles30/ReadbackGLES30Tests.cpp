// Pixels out of the OpenGL ES 3 device's targets: multisample resolve, screenshots of
// plain and multisampled targets, image read-back into and around images, and grabbing
// into render textures by copy or by blit, with the refusals and their messages.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Compares four channel bytes, each allowed to be off by up to 2, so 126 to 130 pass for an
// expected 128. The slack is needed because a clear value of 0.5 falls at 127.5 in eight bits and
// may be stored as 127 or 128. The pointer must have four readable bytes behind it.
bool Near(const uint8_t* p, int r, int g, int b, int a)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2 && std::abs(p[3] - a) <= 2;
}

// gtest builds a new fixture for each test, so every test starts with its own 16 x 16 context and
// inherits no targets, scissor or cached buffers from another.
class ReadbackGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(16, 16, MakeTestTempDir("gles30-readback"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    // gtest calls this even when SetUp has failed or skipped, so Stop also runs after a Start that
    // returned false.
    void TearDown() override { m_Gles.Stop(); }

    GfxDeviceGLES30& Device() { return m_Gles.Device(); }

    // Goes through the device, so the clear lands in whichever target is active and is limited by
    // the scissor set there; tests use that to paint bands. Alpha is fixed at 1, which is why the
    // expected pixels end in 255.
    void ClearTo(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1};
        Device().Clear(kClearColor, color, 1.0f, 0);
    }

    // Reads a colour surface's texture through a framebuffer of our own.
    std::vector<uint8_t> ReadTexture(RenderSurfaceHandle surface)
    {
        // Binding this framebuffer replaces the one the device had bound, without the device being
        // told. The rebind at the end undoes that, so callers can go on using the device
        // afterwards.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // Attaches level 0 of a 2D texture, so the surface has to be one created with a texture
        // ID, as the callers here do.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLuint(Device().GetNativeTextureID(surface->textureID)), 0);
        // RGBA bytes can be read from any normalised colour format, so an RGB565 texture also
        // gives four bytes a pixel. Rows of that size are multiples of 4 and get no padding,
        // bottom row first: pixel (x, y) starts at (y * width + x) * 4.
        std::vector<uint8_t> pixels(size_t(surface->width) * size_t(surface->height) * 4, 0);
        glReadPixels(0, 0, surface->width, surface->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Deleting a bound framebuffer drops the binding to 0, so the rebind has to come after it.
        glDeleteFramebuffers(1, &framebuffer);
        Device().RebindActiveFramebuffer();
        return pixels;
    }

    GLES30TestContext m_Gles;
};

TEST_F(ReadbackGLES30Test, MultisampledTargetResolvesAndCapturesThroughATemporaryBuffer)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(0, 16, 16, 4, 0, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(msaa, nullptr);
    ASSERT_GT(msaa->samples, 1) << "llvmpipe offers multisampled renderbuffers";
    device.SetRenderTargets(1, &msaa, nullptr, 0, -1);
    device.SetViewport(0, 0, 16, 16);
    ClearTo(1, 0.5f, 0);
    // Kept to compare with the binding after the capture and after the resolve; both have to
    // switch framebuffers internally and put this one back.
    GLint active = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &active);

    // glReadPixels cannot read a multisampled framebuffer, so the capture has to resolve into a
    // single-sampled buffer first. That buffer stays in the cache, which shows as a count one
    // higher after the call.
    const int renderbuffers = device.GetFramebufferCache().GetRenderBufferCount();
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device.CaptureScreenshot(5, 5, 1, 1, pixel));
    EXPECT_TRUE(Near(pixel, 255, 128, 0, 255)) << int(pixel[0]) << "," << int(pixel[1]);
    EXPECT_EQ(device.GetFramebufferCache().GetRenderBufferCount(), renderbuffers + 1);
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, active) << "the multisampled target stays bound";

    RenderSurfaceHandle resolved = device.CreateRenderColorSurface(device.CreateTextureID(), 16, 16, 1, 0, kTexDim2D,
                                                                   kRTFormatARGB32, 0);
    device.ResolveColorSurface(msaa, resolved);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, active);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The texel checked is (8, 8), at byte (8 * 16 + 8) * 4 = 544.
    const std::vector<uint8_t> texels = ReadTexture(resolved);
    EXPECT_TRUE(Near(texels.data() + (8 * 16 + 8) * 4, 255, 128, 0, 255));

    // The same two surfaces swapped: the resolved one is not part of the active target, so it is
    // refused as a source. The last error check of the test also covers this call, so the refusal
    // must raise no GL error.
    LogCapture log;
    device.ResolveColorSurface(resolved, msaa);
    EXPECT_TRUE(log.Contains("the source is not a colour surface of the active render target")) << log.Text();
    device.DestroyRenderSurface(resolved);
    device.DestroyRenderSurface(msaa);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ReadbackGLES30Test, ScreenshotOfAHalfFloatTargetIsRefused)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle half = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGBHalf, 0);
    ASSERT_NE(half, nullptr);
    device.SetRenderTargets(1, &half, nullptr, 0, -1);
    LogCapture log;
    uint8_t pixel[4] = {};
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 1, 1, pixel));
    EXPECT_TRUE(log.Contains("Active FBO is not compatible with screenshots")) << log.Text();
    device.DestroyRenderSurface(half);
    glGetError();
}

TEST_F(ReadbackGLES30Test, ReadbackImageWritesStraightOrThroughAConvertingCopy)
{
    GfxDeviceGLES30& device = Device();
    ClearTo(0, 0, 1);
    // The scissor limits the second clear to columns 0 and 1, leaving the blue of the first clear
    // elsewhere. It is switched off again before any reading.
    device.SetScissorRect(0, 0, 2, 16);
    ClearTo(1, 0, 0);
    device.DisableScissor();
    // Screen columns 0-1 red, the rest blue.
    struct Case
    {
        int format;
        int pixelBytes;
        int destX;
        int destY;
    };
    // The second case starts one pixel into the row, the third uses three-byte pixels, and the
    // last puts a two-row read at row 3 of a four-row image, so its second row would fall outside.
    const Case cases[] = {{4, 4, 0, 1}, {4, 4, 1, 0}, {3, 3, 0, 0}, {4, 4, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.destX << "," << c.destY);
        // Rows exactly 3 pixels wide: 4 x 4 images.
        const int rowBytes = c.destX == 0 && c.format == 4 ? 3 * 4 : 4 * c.pixelBytes;
        const int imageWidth = rowBytes / c.pixelBytes;
        // The 64 extra bytes are a guard behind the four rows. The fill 0x5A is neither 0 nor 255,
        // so an untouched byte cannot pass for a red or blue channel.
        std::vector<uint8_t> bytes(size_t(rowBytes) * 4 + 64, 0x5A);
        GfxReadbackImage image{c.format, imageWidth, 4, rowBytes, bytes.data()};
        ASSERT_TRUE(device.ReadbackImage(image, 1, 0, 3, 2, c.destX, c.destY));
        // Where the read's first pixel must land: byte 12 for the first case (row 1 of 12-byte
        // rows), 4 for the second, 36 for the last.
        const uint8_t* first = bytes.data() + size_t(c.destY) * rowBytes + size_t(c.destX) * c.pixelBytes;
        EXPECT_EQ(first[0], 255) << "screen column 1 is red";
        EXPECT_EQ(first[2], 0);
        // The next pixel comes from screen column 2, the first blue one, so a read shifted by a
        // column fails here or on the pixel before.
        const uint8_t* second = first + c.pixelBytes;
        EXPECT_EQ(second[0], 0);
        EXPECT_EQ(second[2], 255);
        EXPECT_EQ(bytes[size_t(rowBytes) * 4], 0x5A) << "nothing written past the image";
        if (c.destY > 0)
        {
            EXPECT_EQ(bytes[0], 0x5A) << "rows below the destination stay";
        }
    }
}

TEST_F(ReadbackGLES30Test, GrabRefusesMultisampledDestinationsAndIntegerMismatches)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle msaaDestination = device.CreateRenderColorSurface(0, 8, 8, 4, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle integer = device.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, 17, 0);
    RenderSurfaceHandle plain = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0, kTexDim2D,
                                                                kRTFormatARGB32, 0);
    LogCapture log;
    device.GrabIntoRenderTexture(msaaDestination, nullptr, 0, 0, 8, 8);
    EXPECT_TRUE(log.Contains("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"))
        << log.Text();
    // The integer surface becomes the source of the grab by being the active target; the
    // destination is an ordinary one, so only the mismatch is left to refuse.
    device.SetRenderTargets(1, &integer, nullptr, 0, -1);
    device.GrabIntoRenderTexture(plain, nullptr, 0, 0, 8, 8);
    EXPECT_TRUE(log.Contains("GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is "
                             "not supported"))
        << log.Text();
    // Goes through pointers so that the destroy call receives the named handles themselves, not
    // copies.
    for (RenderSurfaceHandle* handle : {&msaaDestination, &integer, &plain})
        device.DestroyRenderSurface(*handle);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ReadbackGLES30Test, GrabCopiesWhenFormatsAllowElseBlits)
{
    GfxDeviceGLES30& device = Device();
    ClearTo(0, 1, 0);
    // The window-system framebuffer, as the device sees it with no record active: ours,
    // bound behind its back, RGBA8 first, then RGB565.
    GLuint rgb565 = 0;
    GLuint rgb565Framebuffer = 0;
    glGenRenderbuffers(1, &rgb565);
    glBindRenderbuffer(GL_RENDERBUFFER, rgb565);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 16, 16);
    glGenFramebuffers(1, &rgb565Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, rgb565Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rgb565);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    struct Case
    {
        GLuint system;
        int destinationFormat;
        bool copies;
        int g, b;
    };
    // OpenGL ES lets a framebuffer-to-texture copy drop components but not add them. RGBA8 into
    // RGB565 only loses alpha and can be copied; RGB565 has no alpha to give an ARGB32 texture, so
    // that grab must blit.
    const Case cases[] = {{m_Gles.Framebuffer(), kRTFormatRGB565, true, 255, 0},
                          {rgb565Framebuffer, kRTFormatARGB32, false, 0, 255}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.destinationFormat);
        RenderSurfaceHandle destination = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0,
                                                                          kTexDim2D, c.destinationFormat, 0);
        const FramebufferGLES30* platformDefault = device.GetDefaultFramebuffer();
        // The order matters: the default record is removed and made active first, and only then is
        // the case's framebuffer bound, so that the device's own binding does not replace it.
        device.SetDefaultFramebuffer(nullptr);
        device.BindDefaultAsActive();
        glBindFramebuffer(GL_FRAMEBUFFER, c.system);
        // A blit needs a framebuffer around the destination, which adds one to the cache; a plain
        // copy leaves the count alone. Comparing the counts tells which path ran.
        const int framebuffers = device.GetFramebufferCache().GetFramebufferCount();
        device.GrabIntoRenderTexture(destination, nullptr, 2, 2, 8, 8);
        EXPECT_EQ(device.GetFramebufferCache().GetFramebufferCount() == framebuffers, c.copies);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The platform's record must be back before ReadTexture, which finishes by rebinding the
        // device's active framebuffer.
        device.SetDefaultFramebuffer(platformDefault);
        device.BindDefaultAsActive();
        const std::vector<uint8_t> texels = ReadTexture(destination);
        // Texel (4, 4) starts at byte 144; its green and blue follow at 145 and 146.
        EXPECT_NEAR(texels[(4 * 8 + 4) * 4 + 1], c.g, 4);
        EXPECT_NEAR(texels[(4 * 8 + 4) * 4 + 2], c.b, 4);
        device.DestroyRenderSurface(destination);
    }
    glDeleteFramebuffers(1, &rgb565Framebuffer);
    glDeleteRenderbuffers(1, &rgb565);
    device.RebindActiveFramebuffer();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A frame capture is the frame as it stood when taken, whatever reaches the back buffer
// before it is read: nothing, the device's clears (a scissored one here, which must not clip
// the copy), or a write the device never sees; rows bottom first, the bindings left as they
// were.
TEST_F(ReadbackGLES30Test, FrameCaptureKeepsTheFrameItWasTakenFrom)
{
    GfxDeviceGLES30& device = Device();
    const float black[4] = {0, 0, 0, 1};
    enum class After
    {
        kNothingDrawn,
        kDeviceClears,
        kStraightGLClear
    };
    struct Case
    {
        const char* name;
        After after;
        bool backBufferBlack;
    };
    for (const Case c : {Case{"nothing drawn before the read", After::kNothingDrawn, false},
                         Case{"the device clears before the read", After::kDeviceClears, true},
                         Case{"a clear past the device before the read", After::kStraightGLClear, true}})
    {
        SCOPED_TRACE(c.name);
        // Set again each round, because the first case turns it off.
        device.SetBackBufferDrawn(true);
        // Red, with green bottom rows and blue left columns above them: no two mirrorings
        // or shifts give the same bytes.
        ClearTo(1, 0, 0);
        // Green covers rows 0 to 2, then blue covers columns 0 to 4 from row 3 up. A capture
        // starting at (2, 1) therefore holds two green rows, and above them three blue columns
        // with red to their right.
        device.SetScissorRect(0, 0, 16, 3);
        ClearTo(0, 1, 0);
        device.SetScissorRect(0, 3, 5, 13);
        ClearTo(0, 0, 1);
        device.DisableScissor();
        std::vector<uint8_t> expected(12 * 10 * 4, 0);
        // The reference is read directly from the same rectangle before the frame capture begins,
        // so the two can be compared byte for byte.
        ASSERT_TRUE(device.CaptureScreenshot(2, 1, 12, 10, expected.data()));

        const uint32_t capture = device.BeginFrameCapture(2, 1, 12, 10);
        ASSERT_NE(capture, 0u);
        switch (c.after)
        {
        // With the back buffer marked as not drawn, this clear is expected to leave the red in
        // place until the capture has been read, as the last check of the round shows.
        case After::kNothingDrawn:
            device.SetBackBufferDrawn(false);
            device.Clear(kClearColor, black, 1.0f, 0);
            break;
        case After::kDeviceClears:
            // This 4 x 4 scissor overlaps the captured rectangle, so a copy clipped by it would
            // lose pixels.
            device.SetScissorRect(0, 0, 4, 4);
            device.Clear(kClearColor, black, 1.0f, 0);
            device.DisableScissor();
            device.Clear(kClearColor, black, 1.0f, 0);
            break;
        case After::kStraightGLClear:
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            break;
        }
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // Waits for the GL commands issued so far, so readiness can be asserted at once without
        // polling.
        glFinish();
        EXPECT_TRUE(device.IsFrameCaptureReady(capture));
        std::vector<uint8_t> pixels(expected.size(), 0x5A);
        ASSERT_TRUE(device.FinishFrameCapture(capture, pixels.data()));
        EXPECT_EQ(pixels, expected);
        GLint after = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
        EXPECT_EQ(after, bound);
        EXPECT_FALSE(device.FinishFrameCapture(capture, pixels.data())) << "a handle is read once";

        uint8_t pixel[4] = {};
        // Pixel (8, 8) lies in the red area, outside the green rows and blue columns, so it is
        // black only if the case's clear reached the back buffer.
        ASSERT_TRUE(device.CaptureScreenshot(8, 8, 1, 1, pixel));
        EXPECT_TRUE(Near(pixel, c.backBufferBlack ? 0 : 255, 0, 0, 255)) << "the back buffer after the capture";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ReadbackGLES30Test, FrameCaptureOfARenderTextureIsLeftToCaptureScreenshot)
{
    GfxDeviceGLES30& device = Device();
    RenderSurfaceHandle target = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0, kTexDim2D,
                                                                 kRTFormatARGB32, 0);
    ASSERT_NE(target, nullptr);
    device.SetRenderTargets(1, &target, nullptr, 0, -1);
    // A return of 0 means no capture was begun. Finishing must then refuse both 0 and a number
    // this device never handed out.
    EXPECT_EQ(device.BeginFrameCapture(0, 0, 8, 8), 0u);
    uint8_t pixel[4] = {};
    EXPECT_FALSE(device.FinishFrameCapture(0, pixel));
    EXPECT_FALSE(device.FinishFrameCapture(12345, pixel));
    device.DestroyRenderSurface(target);
}

} // namespace
