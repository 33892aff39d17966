// Screenshots of the player's window: read back as they stand, or rendered again tile by
// tile at a larger size, over a device whose "back buffer" shows a known picture of camera
// space through the projection last set on it.

#include "Classes/PlayerGraphics.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Checks TakeScreenshot against a picture whose colour can be computed for any pixel. SceneColor
// gives the colour at a point of camera space; the fake device fills a read by sending pixel
// centres back through the projection in force, and Expected works out the same colour straight
// from the pixel grid. A wrong projection for a tile, or a tile copied to the wrong place,
// therefore shows up as a colour mismatch. The fixture draws one frame first and keeps a copy of
// the camera's projection, so that a test can check that the camera got it back.
constexpr float kOrthoSize = 2.0F;
constexpr int kWidth = 8;
constexpr int kHeight = 6;
// The view is 2 * 2 units high and its width follows the 8:6 window, so half the width is 2 * 8 /
// 6 = 2.667.
constexpr float kHalfWidth = kOrthoSize * float(kWidth) / float(kHeight);

// The picture: red grows to the right, green upwards, over the camera's view.
void SceneColor(float x, float y, uint8_t out[4])
{
    const float u = (x + kHalfWidth) / (2.0F * kHalfWidth);
    const float v = (y + kOrthoSize) / (2.0F * kOrthoSize);
    // Red and green run from 20 to 220 inside the view, so they fit a byte, and a pixel left at
    // zero misses by far more than the tolerance of 1.
    out[0] = uint8_t(std::lround(20.0F + 200.0F * u));
    out[1] = uint8_t(std::lround(20.0F + 200.0F * v));
    out[2] = 0;
    out[3] = 255;
}

// Each read pixel's centre goes back through the projection to camera space and takes
// the picture's colour there.
class ProjectedSceneDevice : public RecordingGfxDevice
{
public:
    bool CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32) override
    {
        // Counted before the failure check, so refused reads count too.
        ++captures;
        if (failCaptures)
            return false;
        Matrix4x4f clipToCamera;
        if (!Matrix4x4f::Invert(Matrix4x4f(GetProjectionMatrix()), clipToCamera))
            return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                // Adding 0.5 samples the pixel's centre: with left 0 and width 8, x = 0 gives 2 *
                // 0.5 / 8 - 1 = -0.875 and x = 7 gives 0.875. The size of the read spans the whole
                // clip range, and row 0 is the bottom row.
                const float cx = 2.0F * (float(left + x) + 0.5F) / float(width) - 1.0F;
                const float cy = 2.0F * (float(bottom + y) + 0.5F) / float(height) - 1.0F;
                // The third column is left out, which takes clip z as 0; under an orthographic
                // projection x and y do not depend on depth.
                const float px = clipToCamera.Get(0, 0) * cx + clipToCamera.Get(0, 1) * cy + clipToCamera.Get(0, 3);
                const float py = clipToCamera.Get(1, 0) * cx + clipToCamera.Get(1, 1) * cy + clipToCamera.Get(1, 3);
                const float pw = clipToCamera.Get(3, 0) * cx + clipToCamera.Get(3, 1) * cy + clipToCamera.Get(3, 3);
                SceneColor(px / pw, py / pw, rgba32 + (size_t(y) * size_t(width) + size_t(x)) * 4);
            }
        return true;
    }
    int captures = 0;
    bool failCaptures = false;
};

// The picture sampled at the centre of pixel (x, y) of a grid of the given size over the view.
void Expected(int x, int y, int width, int height, uint8_t out[4])
{
    // Pixel (0, 0) of the 8 x 6 grid has red 20 + 200 * 0.5 / 8 = 32.5 and green 36.67, stored as
    // 37. A value like 32.5 can round either way after float arithmetic, hence the tolerance of 1
    // in the comparisons.
    SceneColor(-kHalfWidth + 2.0F * kHalfWidth * (float(x) + 0.5F) / float(width),
               -kOrthoSize + 2.0F * kOrthoSize * (float(y) + 0.5F) / float(height), out);
}

class TakeScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Camera = m_Scope.MakeCamera("Main", Vector3f(0.0F, 0.0F, -10.0F));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(kOrthoSize);
        m_Frame.Draw();
        // Copied last, after the size is set and the frame drawn, so it is the matrix the camera
        // holds when a test begins.
        m_Projection = m_Camera->GetProjectionMatrix();
    }

    ProjectedSceneDevice m_Device;
    RenderingScope m_Scope;
    // Built from m_Device, so it has to be declared after it: members are constructed in
    // declaration order.
    DeviceSceneFrame m_Frame{m_Device, kWidth, kHeight};
    Camera* m_Camera = nullptr;
    Matrix4x4f m_Projection;
};

// Both checks are needed: the matrix could match while still being held as an explicit override,
// and the flag alone says nothing about the values.
void ExpectProjectionRestored(Camera& camera, const Matrix4x4f& projection)
{
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(projection.GetPtr()[i], camera.GetProjectionMatrix().GetPtr()[i]) << "element " << i;
}

TEST_F(TakeScreenshotTest, FactorOneReadsTheWindowAsItStands)
{
    ScreenshotImage image;
    ASSERT_TRUE(TakeScreenshot(1, image));
    EXPECT_EQ(1, m_Device.captures);
    ASSERT_EQ(kWidth, image.width);
    ASSERT_EQ(kHeight, image.height);
    // 8 * 6 * 4 = 192 bytes; an ASSERT, because the loop below indexes the buffer unchecked.
    ASSERT_EQ(size_t(kWidth * kHeight * 4), image.pixels.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            uint8_t expected[4];
            Expected(x, y, kWidth, kHeight, expected);
            const uint8_t* got = image.pixels.data() + (size_t(y) * kWidth + size_t(x)) * 4;
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(expected[c], got[c], 1) << "pixel " << x << "," << y << " channel " << c;
        }
}

TEST_F(TakeScreenshotTest, LargerFactorAssemblesTilesInPlace)
{
    ScreenshotImage one;
    ASSERT_TRUE(TakeScreenshot(1, one));
    for (const int factor : {2, 3})
    {
        SCOPED_TRACE(factor);
        // The factor-one shot, or the previous factor, has already raised the count.
        m_Device.captures = 0;
        ScreenshotImage image;
        ASSERT_TRUE(TakeScreenshot(factor, image));
        EXPECT_EQ(factor * factor, m_Device.captures);
        const int width = kWidth * factor;
        const int height = kHeight * factor;
        ASSERT_EQ(width, image.width);
        ASSERT_EQ(height, image.height);
        ASSERT_EQ(size_t(width * height * 4), image.pixels.size());
        // Every pixel is the picture at the larger size: a tile in the wrong place or the
        // wrong way round shows.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t expected[4];
                Expected(x, y, width, height, expected);
                const uint8_t* got = image.pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(expected[c], got[c], 1) << "pixel " << x << "," << y << " channel " << c;
            }
        // Averaged back down, it is the window's own image.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // The picture is linear, so a block's mean is the colour at its centre. For
                    // factor 2 the first two reds are 26 and 39, mean 32.5, against 32 or 33 in
                    // the window's image. Rounding can cost 0.5 on each side, which 1.5 leaves
                    // room for.
                    int sum = 0;
                    for (int dy = 0; dy < factor; ++dy)
                        for (int dx = 0; dx < factor; ++dx)
                            sum += image.pixels[(size_t(y * factor + dy) * size_t(width) + size_t(x * factor + dx)) * 4 +
                                                size_t(c)];
                    EXPECT_NEAR(one.pixels[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(c)],
                                double(sum) / double(factor * factor), 1.5);
                }
        ExpectProjectionRestored(*m_Camera, m_Projection);
    }
}

TEST_F(TakeScreenshotTest, FailedCaptureIsReportedAndRestoresTheCameras)
{
    m_Device.failCaptures = true;
    for (const int factor : {1, 2})
    {
        SCOPED_TRACE(factor);
        // A new capture for each factor, so the first pass's message cannot satisfy the second.
        LogCapture log;
        ScreenshotImage image;
        EXPECT_FALSE(TakeScreenshot(factor, image));
        EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
        ExpectProjectionRestored(*m_Camera, m_Projection);
    }
}

TEST_F(TakeScreenshotTest, CameraWithItsOwnProjectionKeepsIt)
{
    Matrix4x4f custom;
    custom.SetOrtho(-kHalfWidth, kHalfWidth, -kOrthoSize, kOrthoSize, 0.5F, 50.0F);
    m_Camera->SetProjectionMatrix(custom);
    ScreenshotImage image;
    ASSERT_TRUE(TakeScreenshot(2, image));
    // An explicit matrix has to come back as an explicit one; a restore that just reset the camera
    // to its implicit projection would pass the other tests and fail here.
    EXPECT_FALSE(m_Camera->IsImplicitProjectionMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(custom.GetPtr()[i], m_Camera->GetProjectionMatrix().GetPtr()[i]) << "element " << i;
}
} // namespace
