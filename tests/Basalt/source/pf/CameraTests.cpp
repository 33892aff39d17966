// The camera on the scripted capture back end: opening, frames, statuses, resolutions,
// the preview's frame and orientation, and what close silences.

#include "Basalt/source/pf/Camera.h"

#include "Basalt/source/pf/linux/CameraController.h"
#include "platform/camera/ScriptedCamera.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using Status = std::pair<int, std::string>;

// Keeps what the camera reports, frames and statuses apart, each in order of arrival. Of a frame
// it stores the measures and the first byte, not the data pointer, so nothing here depends on how
// long the pixels live.
class RecordingCameraListener : public pf::CameraListener
{
public:
    void onCameraFrame(const uint8_t* data, size_t size, int width, int height) override
    {
        frames.push_back({size, width, height, data != nullptr ? data[0] : -1});
    }
    void onCameraStatus(int status, const std::string& message) override { statuses.emplace_back(status, message); }
    struct Frame
    {
        size_t size;
        int width, height;
        // Wider than a byte so that -1, recorded for a frame without data, differs from the values
        // 0 to 255 a real first byte can have.
        int firstByte;
    };
    std::vector<Frame> frames;
    std::vector<Status> statuses;
};

// Gives each test a scripted back end with a back and a front camera and two accepted presets. The
// back end is shared with the fixture, so a test can still change its devices or failures after
// SetUp has installed it.
class CameraTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        AVFoundation::CaptureDevice back, front;
        back.localizedName = "Back Camera";
        back.position = AVFoundation::kPositionBack;
        front.localizedName = "Front Camera";
        front.position = AVFoundation::kPositionFront;
        // The front camera goes last because one test removes it with pop_back.
        m_Camera->devices = {back, front};
        // Sizes outside these two are refused by the session, which the resolution test uses with
        // 1280x720.
        m_Camera->acceptedPresets = {AVFoundation::kPreset640x480, AVFoundation::kPresetiFrame960x540};
        AVFoundation::InstallCameraBackend(m_Camera);
    }
    void TearDown() override
    {
        AVFoundation::InstallCameraBackend(nullptr);
        HeadlessAppTest::TearDown();
    }
    // The newest session, or null while there is none. Sessions appear on the work queue and are
    // gone after a close, so tests ask again each time instead of keeping the pointer.
    AVFoundation::ScriptedSession* Session()
    {
        return m_Camera->sessions.empty() ? nullptr : m_Camera->sessions.back();
    }

    std::shared_ptr<AVFoundation::ScriptedCamera> m_Camera = std::make_shared<AVFoundation::ScriptedCamera>();
    RecordingCameraListener m_Listener;
};

// A true result from open only means that a device was found. The session and the success status
// come with later passes, so nothing may be read from Session() before them.
TEST_F(CameraTest, OpeningReportsSuccessAndDeliversFramesOnLaterPasses)
{
    pf::Camera camera(&m_Listener);
    ASSERT_TRUE(camera.open(pf::Camera::POSITION_FRONT));
    EXPECT_EQ(Session(), nullptr) << "the input is added on the work queue";
    Pump(3);
    ASSERT_NE(Session(), nullptr);
    EXPECT_EQ(Session()->device->localizedName, "Front Camera");
    EXPECT_TRUE(Session()->running);
    EXPECT_EQ(m_Listener.statuses, (std::vector<Status>{{0, "Camera successfully initialized"}}));

    std::shared_ptr<CoreVideo::PixelBuffer> frame = CoreVideo::MakePixelBuffer(4, 2);
    frame->bytes[0] = 7;
    // A delivered frame reaches the listener within this call, so no pass is needed before the
    // checks.
    ASSERT_TRUE(Session()->DeliverFrame(frame));
    ASSERT_EQ(m_Listener.frames.size(), 1u);
    // Four by two pixels at four bytes each: 4 * 2 * 4 = 32.
    EXPECT_EQ(m_Listener.frames[0].size, 32u);
    EXPECT_EQ(m_Listener.frames[0].width, 4);
    EXPECT_EQ(m_Listener.frames[0].height, 2);
    EXPECT_EQ(m_Listener.frames[0].firstByte, 7);

    camera.setListenerEnabled(false);
    // The session still runs and takes the frame, but with the listener switched off the count
    // stays at one.
    Session()->DeliverFrame(frame);
    EXPECT_EQ(m_Listener.frames.size(), 1u);
}

TEST_F(CameraTest, DevicesAreChosenByPosition)
{
    m_Camera->devices.pop_back(); // no front camera
    pf::Camera camera(&m_Listener);
    EXPECT_EQ(pf::CameraController::getCameraDeviceWithPosition(pf::Camera::POSITION_FRONT), nullptr);
    EXPECT_FALSE(camera.open(pf::Camera::POSITION_FRONT));
    // Any position settles for the camera that is left.
    ASSERT_NE(pf::CameraController::getCameraDeviceWithPosition(pf::Camera::POSITION_ANY), nullptr);
    EXPECT_EQ(pf::CameraController::getCameraDeviceWithPosition(pf::Camera::POSITION_ANY)->localizedName,
              "Back Camera");
    AVFoundation::InstallCameraBackend(nullptr); // the default: no camera at all
    EXPECT_FALSE(camera.open(pf::Camera::POSITION_ANY));
}

TEST_F(CameraTest, FailuresToAddInputOrOutputAreReported)
{
    m_Camera->failingInputs = {"Back Camera"};
    pf::Camera broken(&m_Listener);
    // Opening succeeds because the device exists; that its input cannot be added shows only later,
    // as status 2.
    ASSERT_TRUE(broken.open(pf::Camera::POSITION_BACK));
    Pump(3);
    EXPECT_EQ(m_Listener.statuses, (std::vector<Status>{{2, "Camera initialization failed, unable to add input"}}));

    m_Listener.statuses.clear();
    pf::Camera camera(&m_Listener);
    ASSERT_TRUE(camera.open(pf::Camera::POSITION_FRONT));
    // Opening has already queued a start of its own. That one adds the output and reports 0; this
    // one finds the output in place and reports 3, after it.
    camera.startCapture(); // a second start while the output is still there
    Pump(3);
    EXPECT_EQ(m_Listener.statuses,
              (std::vector<Status>{{0, "Camera successfully initialized"}, {3, "Failed at setting the output"}}));

    // Started before any open, there is no session to take the output.
    m_Listener.statuses.clear();
    pf::Camera unopened(&m_Listener);
    unopened.startCapture();
    Pump(2);
    EXPECT_EQ(m_Listener.statuses, (std::vector<Status>{{3, "Failed at setting the output"}}));
}

TEST_F(CameraTest, ResolutionsComeFromThePresetsTheSessionTakes)
{
    pf::Camera camera(&m_Listener);
    // The list is worked out from the session, so it is empty before an open.
    EXPECT_TRUE(camera.getSupportedImageResolutions().empty());
    ASSERT_TRUE(camera.open());
    Pump(3);
    std::vector<std::pair<int, int>> sizes;
    for (const pf::Camera::Size& size : camera.getSupportedImageResolutions())
        sizes.emplace_back(size.width, size.height);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{640, 480}, {960, 540}}));
    // A size that matches no known preset is refused in the call itself, without a status.
    EXPECT_FALSE(camera.setImageResolution("800x600"));
    EXPECT_TRUE(camera.setImageResolution("960x540"));
    Pump();
    EXPECT_EQ(Session()->preset, AVFoundation::kPresetiFrame960x540);
    EXPECT_TRUE(Session()->running);

    // This size is known, so the call accepts it, but the session does not. The refusal comes
    // later as status 1, and the preset set before stays.
    EXPECT_TRUE(camera.setImageResolution("1280x720"));
    Pump(2);
    EXPECT_EQ(Session()->preset, AVFoundation::kPresetiFrame960x540);
    EXPECT_EQ(m_Listener.statuses.back(), Status(1, "Setting camera resolution failed"));
}

// The session's own text is passed on unchanged under status 1, the number a failed resolution
// also uses, so only the message tells the two apart.
TEST_F(CameraTest, ARuntimeErrorOfTheSessionIsReported)
{
    pf::Camera camera(&m_Listener);
    ASSERT_TRUE(camera.open());
    Pump(3);
    Session()->FailWithError("The camera is used by another program.");
    Pump();
    EXPECT_EQ(m_Listener.statuses.back(), Status(1, "The camera is used by another program."));
}

TEST_F(CameraTest, CloseSilencesWaitingReportsAndTakesTheSessionDown)
{
    pf::Camera camera(&m_Listener);
    camera.stopCapture(); // before any start: nothing happens
    Pump();
    ASSERT_TRUE(camera.open());
    // Closed before the queue has run, so the opening is still waiting. It must neither report
    // success nor leave a session behind.
    camera.close();
    // One pass more than the three in which an open completes elsewhere, so that a report that
    // slipped through would be seen.
    Pump(4);
    EXPECT_TRUE(m_Listener.statuses.empty());
    EXPECT_TRUE(m_Camera->sessions.empty());

    ASSERT_TRUE(camera.open()); // a later open starts again, and is heard again
    Pump(3);
    ASSERT_NE(Session(), nullptr);
    EXPECT_TRUE(Session()->running);
    EXPECT_EQ(m_Listener.statuses, (std::vector<Status>{{0, "Camera successfully initialized"}}));
    EXPECT_TRUE(Session()->previewShown);
    camera.stopCapture(); // the preview goes at once, the session stops on the queue
    EXPECT_FALSE(Session()->previewShown);
    Pump(2);
    EXPECT_FALSE(Session()->running);
}

TEST_F(CameraTest, ThePreviewKeepsItsFrameInPointsAndFollowsAllowedOrientations)
{
    pf::Camera camera(&m_Listener);
    // Bounds given before the open are kept for the session to come. They are in pixels and the
    // preview's frame is in points, so 640 by 960 becomes 320 by 480.
    camera.setPreviewBounds(0, 0, 640, 960); // the screen's scale is 2

    // Device orientations 5 and 0 have no interface orientation of their own here and fall back to
    // 1, while 3 passes through as it is.
    EXPECT_EQ(pf::CameraController::convertDeviceOrientation(5), 1);
    EXPECT_EQ(pf::CameraController::convertDeviceOrientation(0), 1);
    EXPECT_EQ(pf::CameraController::convertDeviceOrientation(3), 3);

    ASSERT_TRUE(camera.open());
    Pump(3);
    ASSERT_NE(Session(), nullptr);
    EXPECT_TRUE(Session()->previewShown);
    EXPECT_EQ(Session()->previewFrame, (AVFoundation::PreviewFrame{0, 0, 320, 480}));
    EXPECT_EQ(Session()->previewOrientation, 1) << "the status bar's orientation at the start";
    camera.setPreviewBounds(20, 40, 200, 100); // a shown preview takes the new frame
    // Each value is halved, 20, 40, 200, 100 to 10, 20, 100, 50, and it is in force without a
    // pass.
    EXPECT_EQ(Session()->previewFrame, (AVFoundation::PreviewFrame{10, 20, 100, 50}));

    // Allows orientations 1 and 3 only, so the turn to 3 is followed and the later one to 4 is
    // not.
    m_Delegate.supportedMask = UIKit::OrientationMask(1) | UIKit::OrientationMask(3);
    m_Host->InjectDeviceOrientation(3);
    Pump();
    EXPECT_EQ(Session()->previewOrientation, 3);
    m_Host->InjectDeviceOrientation(4); // not an allowed orientation: the preview stays
    Pump();
    EXPECT_EQ(Session()->previewOrientation, 3);
}
} // namespace
