// Camera capture for the web-camera texture: presets and frame-rate ranges picked from the
// request, the rotation table, frames reaching the texture as native textures on the main
// thread, and frames read back flipped without row padding. Without a camera nothing opens.

#include "Classes/Zozez/CMVideoSampling.h"
#include "Classes/Zozez/CVTextureCache.h"
#include "Classes/Zozez/CameraCapture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/WebCamTexture.h"
#include "platform/camera/ScriptedCamera.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{
// Names in the order the upload hook received them. The fixture empties this before each test, so
// index 0 is that test's first upload.
std::vector<uint32_t> s_Uploads;
// Not reset between tests, so the numbers a test gets depend on what ran before it; the tests
// compare names with each other and not with literals such as 100.
uint32_t s_NextTexture = 100;

// Stands in for the GL texture calls: each creation hands out two consecutive names (100 and 101
// the first time), an upload records only its name, and the other two hooks do nothing.
const VideoTextureOps kRecordingOps{
    [](uint32_t names[2]) {
        names[0] = s_NextTexture++;
        names[1] = s_NextTexture++;
    },
    [](uint32_t name, const CoreVideo::PixelBuffer&) { s_Uploads.push_back(name); },
    [](uint32_t) {},
    [](const uint32_t[2]) {},
};

// A frame whose pixel bytes count up, rows padded to bytesPerRow.
std::shared_ptr<CoreVideo::PixelBuffer> CameraFrame(int32_t width, int32_t height, int32_t bytesPerRow)
{
    auto frame = std::make_shared<CoreVideo::PixelBuffer>();
    frame->width = width;
    frame->height = height;
    frame->bytesPerRow = bytesPerRow;
    // The size counts padded rows, so a 2 × 2 frame at 64 bytes per row holds 128 bytes although
    // only 8 of each row are pixels.
    frame->bytes.resize(static_cast<size_t>(bytesPerRow) * height);
    // The value wraps after 255. In the 128-byte frame each byte still equals its own offset,
    // which lets a test tell from a value where it was read.
    for (size_t i = 0; i < frame->bytes.size(); ++i)
        frame->bytes[i] = static_cast<uint8_t>(i);
    return frame;
}

// Tests change this after a capture has started, to check that rotation follows the current
// orientation and not the one at the start.
int s_CameraOrientation = 1;

// Death tests match their pattern against the child process's stderr, so assertion text has to be
// sent there.
int CameraLogToStderr(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}
} // namespace

// Puts a scripted camera, recording texture hooks and an orientation source in place of the
// process-wide ones, and takes them out again so that nothing carries over into other tests.
class CameraCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVideoTextureOps(&kRecordingOps);
        s_Uploads.clear();
        m_Camera = std::make_shared<AVFoundation::ScriptedCamera>();
        m_Camera->acceptedPresets = {AVFoundation::kPreset352x288, AVFoundation::kPreset640x480,
                                     AVFoundation::kPreset1280x720, AVFoundation::kPreset1920x1080};
        AVFoundation::CaptureDevice back;
        back.localizedName = "Back Camera";
        // Both ranges start at 2.0, so only their maximum tells them apart.
        back.frameRateRanges = {{2.0, 30.0}, {2.0, 60.0}};
        AVFoundation::CaptureDevice front;
        front.localizedName = "Front Camera";
        // The front camera is device 1, the index tests pass to open it.
        front.position = AVFoundation::kPositionFront;
        m_Camera->devices = {back, front};
        AVFoundation::InstallCameraBackend(m_Camera);
        RegisterCameraCapture();
        SetCameraOrientationSource([] { return s_CameraOrientation; });
        s_CameraOrientation = 1;
    }
    void TearDown() override
    {
        AVFoundation::InstallCameraBackend(nullptr);
        SetVideoTextureOps(nullptr);
        SetCameraOrientationSource(nullptr);
    }

    std::shared_ptr<AVFoundation::ScriptedCamera> m_Camera;
};

TEST_F(CameraCaptureTest, PresetAndFrameRateRangeNearestTheRequest)
{
    struct PresetCase
    {
        int32_t width;
        const char* preset;
    };
    // Nearest width wins: 800 is 160 from 640 but 480 from 1280, while 1000 is 360 from 640 and
    // 280 from 1280. 496 is 144 from both 352 and 640.
    const PresetCase presets[] = {{800, AVFoundation::kPreset640x480},
                                  {1000, AVFoundation::kPreset1280x720},
                                  {496, AVFoundation::kPreset352x288}, // a tie keeps the smaller
                                  {4000, AVFoundation::kPreset1920x1080}};
    struct RateCase
    {
        float fps;
        double max;
    };
    // 30 lies in both ranges and takes the one whose maximum equals it; 120 is above both and
    // takes the higher maximum; 1 is below both and takes the nearer maximum, 30.
    const RateCase rates[] = {{30.0F, 30.0}, {120.0F, 60.0}, {1.0F, 30.0}};
    CameraCaptureController controller;
    ASSERT_TRUE(controller.InitCapture(&m_Camera->devices[0], 640, 480, 30.0F));
    for (const PresetCase& c : presets)
        EXPECT_EQ(c.preset, controller.PickPresetFromWidth(c.width, 0)) << c.width;
    for (const RateCase& c : rates)
    {
        std::optional<AVFoundation::FrameRateRange> range = controller.PickFrameRateRange(c.fps);
        ASSERT_TRUE(range.has_value());
        EXPECT_EQ(c.max, range->maxFrameRate) << c.fps;
    }
    // The chosen range's frame durations went to the device.
    EXPECT_DOUBLE_EQ(1.0 / 30.0, m_Camera->devices[0].activeMinFrameDuration);

    // A pipeline that takes none of the presets reports it and falls back to High.
    m_Camera->acceptedPresets.clear();
    LogCapture log;
    EXPECT_EQ(AVFoundation::kPresetHigh, controller.PickPresetFromWidth(640, 480));
    EXPECT_TRUE(log.Contains("Cannot pick capture preset"));
}

TEST_F(CameraCaptureTest, RotationByOrientationAndFacing)
{
    struct Case
    {
        int orientation;
        int32_t back, front;
    };
    // The front camera's angle is 180 minus the back's, modulo 360: 90 and 270 map to themselves,
    // while 0 and 180 change places.
    const Case cases[] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.back, CameraRotationFor(c.orientation, false)) << c.orientation;
        EXPECT_EQ(c.front, CameraRotationFor(c.orientation, true)) << c.orientation;
    }
    void* front = ZozezCameraCaptureInit(1, 640, 480, 30, nullptr);
    ASSERT_NE(nullptr, front);
    s_CameraOrientation = 3;
    EXPECT_EQ(180, ZozezCameraCaptureVideoRotationDeg(front));
    // An orientation outside the table is a programming error that stops the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The values just outside the table's 1 to 4. Each statement runs in a child process, so
    // neither its log hook nor its orientation reaches this one.
    for (int orientation : {0, 5})
        EXPECT_DEATH(
            {
                SetConsolePrintHook(&CameraLogToStderr);
                s_CameraOrientation = orientation;
                ZozezCameraCaptureVideoRotationDeg(front);
            },
            "bad orientation returned from ZozezCurrentOrientation")
            << orientation;
    s_CameraOrientation = 3;
    ZozezCameraCaptureStop(front);
}

TEST_F(CameraCaptureTest, FramesReachTheWebCamTextureAndReadBackFlipped)
{
    // Declared outside the inner block so that the texture is destroyed while the device is still
    // installed.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    {
        WebCamCapture texture;
        EXPECT_EQ(2u, WebCamCapture::GetDevices().size());
        EXPECT_TRUE(WebCamCapture::GetDevices()[1].frontFacing);
        texture.SetRequested(0, 800, 600, 30);
        ASSERT_TRUE(texture.Play());
        ASSERT_EQ(1u, m_Camera->sessions.size());
        // Refers to an object the camera's list holds; Stop empties that list, so the reference is
        // not used after it.
        AVFoundation::ScriptedSession& session = *m_Camera->sessions[0];
        EXPECT_EQ(AVFoundation::kPreset640x480, session.preset);
        EXPECT_TRUE(session.running);

        // Before the first frame nothing is copied.
        EXPECT_TRUE(texture.ReadPixels().empty());
        EXPECT_FALSE(texture.DidUpdateThisFrame());

        // A 2 × 2 frame with rows padded to 64 bytes.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(session.DeliverFrame(CameraFrame(2, 2, 64)));
        EXPECT_TRUE(texture.DidUpdateThisFrame());
        // The width comes from the delivered frame, not from the 800 requested or the preset's
        // 640.
        EXPECT_EQ(2u, texture.GetWidth());
        // Uploads alternate between the two textures; the last one is the texture's now.
        EXPECT_EQ((std::vector<uint32_t>{s_Uploads[0], s_Uploads[1], s_Uploads[0]}), s_Uploads);
        EXPECT_NE(s_Uploads[0], s_Uploads[1]);
        EXPECT_EQ(static_cast<intptr_t>(s_Uploads[2]), texture.GetRecord().nativeTexture);
        EXPECT_EQ(static_cast<intptr_t>(s_Uploads[2]), device.GetNativeTextureID(texture.GetRecord().texture));
        EXPECT_FALSE(texture.IsVideoVerticallyMirrored());

        const std::vector<uint8_t> pixels = texture.ReadPixels();
        // Two rows of two 4-byte pixels: the 56 padding bytes of each row are left out.
        ASSERT_EQ(16u, pixels.size());
        // The first row out is the source's second, which starts at byte 64, so it reads 64 to 71;
        // the source's first row, 0 to 7, follows.
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(64 + i, pixels[i]);
            EXPECT_EQ(i, pixels[8 + i]);
        }

        // A size other than the last frame's is a caller's error that stops the process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Large enough for the 4 × 4 pixels asked for, so the size check alone is what stops the
        // call.
        std::vector<uint8_t> wrong(64, 0xEE);
        EXPECT_DEATH(
            {
                SetConsolePrintHook(&CameraLogToStderr);
                ZozezCameraCaptureReadToMemory(texture.GetRecord().controller, wrong.data(), 4, 4);
            },
            "w == controller->_width && h == controller->_height");

        texture.Pause();
        EXPECT_FALSE(session.running);
        EXPECT_FALSE(session.DeliverFrame(CameraFrame(2, 2, 8)));
        texture.Stop();
        EXPECT_TRUE(m_Camera->sessions.empty());
    }
    SetGfxDevice(nullptr);
}

TEST_F(CameraCaptureTest, NothingOpensWithoutACameraOrWithAccessDenied)
{
    // The devices are still present here, so the refusal comes from the authorization alone; the
    // backend is removed only afterwards.
    m_Camera->authorization = AVFoundation::AuthorizationStatus::kDenied;
    EXPECT_EQ(nullptr, ZozezCameraCaptureInit(0, 640, 480, 30, nullptr));
    AVFoundation::InstallCameraBackend(nullptr);
    WebCamCapture texture;
    EXPECT_TRUE(WebCamCapture::GetDevices().empty());
    EXPECT_FALSE(texture.Play());
    EXPECT_EQ(nullptr, ZozezCameraCaptureInit(0, 640, 480, 30, nullptr));
    // The texture cache is unsupported here, so frames take the upload path.
    EXPECT_FALSE(CVTextureCacheSupported());
    LogCapture log;
    EXPECT_EQ(nullptr, MakeCVTextureCache());
    EXPECT_TRUE(log.Contains("Error at CVOpenGLESTextureCacheCreate: -6660"));
    std::shared_ptr<CoreVideo::PixelBuffer> target;
    EXPECT_EQ(nullptr, MakeCVRenderTarget(nullptr, 4, 2, &target));
    // Without a cache there is no texture, yet the pixel buffer is still made, with rows of 4
    // pixels at 4 bytes each.
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(16, target->bytesPerRow);
}
