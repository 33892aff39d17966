/*
 * Defines the preset names and holds the process's single camera back end, which is swapped by
 * installing another and created on demand when none is set.
 */
#include "platform/camera/CaptureSession.h"

namespace AVFoundation
{

const char* const kPreset352x288 = "AVCaptureSessionPreset352x288";
const char* const kPreset640x480 = "AVCaptureSessionPreset640x480";
const char* const kPreset1280x720 = "AVCaptureSessionPreset1280x720";
const char* const kPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
const char* const kPresetiFrame960x540 = "AVCaptureSessionPresetiFrame960x540";
const char* const kPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
// A device without a camera.
class NullCameraBackend final : public CameraBackend
{
public:
    // Access counts as granted, so callers find an empty device list rather than a refusal.
    AuthorizationStatus VideoAuthorization() const override { return AuthorizationStatus::kAuthorized; }
    std::vector<CaptureDevice*> VideoDevices() override { return {}; }
    std::unique_ptr<CaptureSession> CreateSession(CaptureDevice&) override { return nullptr; }
};

std::shared_ptr<CameraBackend> s_CameraBackend;
} // namespace

std::shared_ptr<CameraBackend> InstallCameraBackend(std::shared_ptr<CameraBackend> backend)
{
    // Null when nothing was installed or requested before.
    std::shared_ptr<CameraBackend> previous = std::move(s_CameraBackend);
    s_CameraBackend = std::move(backend);
    return previous;
}

std::shared_ptr<CameraBackend> GetCameraBackend()
{
    // Installing null therefore restores the camera-less default at the next request.
    if (!s_CameraBackend)
        s_CameraBackend = std::make_shared<NullCameraBackend>();
    return s_CameraBackend;
}

} // namespace AVFoundation
