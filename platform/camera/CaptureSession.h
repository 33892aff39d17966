#pragma once
// Cameras as capture devices and the pipelines that deliver their frames (BGRA pixel
// buffers, on the main thread). Which cameras exist comes from the installed back end; the
// null back end (the default) has none, as a device without a camera. Main thread only.

#include "platform/video/PixelBuffer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AVFoundation
{

enum class AuthorizationStatus : int
{
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

enum DevicePosition : int
{
    kPositionUnspecified = 0,
    kPositionBack = 1,
    kPositionFront = 2,
};

// Session presets by name.
extern const char* const kPreset352x288;
extern const char* const kPreset640x480;
extern const char* const kPreset1280x720;
extern const char* const kPreset1920x1080;
extern const char* const kPresetiFrame960x540;
extern const char* const kPresetHigh;

struct FrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    // Seconds per frame at the maximum and minimum rate.
    double MinFrameDuration() const { return maxFrameRate > 0.0 ? 1.0 / maxFrameRate : 0.0; }
    double MaxFrameDuration() const { return minFrameRate > 0.0 ? 1.0 / minFrameRate : 0.0; }
};

struct CaptureDevice
{
    std::string localizedName;
    int position = kPositionBack;
    bool hasActiveFormat = true;
    std::vector<FrameRateRange> frameRateRanges; // of the active format
    bool lockable = true;
    // Set through a configuration lock.
    double activeMinFrameDuration = 0.0;
    double activeMaxFrameDuration = 0.0;
};

struct PreviewFrame
{
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PreviewFrame&) const = default;
};

using FrameHandler = std::function<void(std::shared_ptr<const CoreVideo::PixelBuffer> frame)>;

// One camera's pipeline: its input, a frame output and a preset.
class CaptureSession
{
public:
    virtual ~CaptureSession() = default;
    virtual bool CanSetPreset(const std::string& preset) const = 0;
    virtual void SetPreset(const std::string& preset) = 0;
    virtual void SetOutputMinFrameDuration(double seconds) = 0;
    virtual void SetFrameHandler(FrameHandler handler) = 0;
    virtual void StartRunning() = 0;
    virtual void StopRunning() = 0;
    virtual bool IsRunning() const = 0;
    // Takes the input and the output away (the session delivers nothing more).
    virtual void RemoveInputAndOutput() = 0;
    // Told of errors that stop the running session, with the system's description.
    virtual void SetRuntimeErrorHandler(std::function<void(const std::string& description)>) {}
    // The session's live preview layer, stretched over the frame (points) and turned to the
    // video orientation (1 to 4); shown again it takes the new frame and orientation.
    virtual void ShowPreview(const PreviewFrame& frame, int videoOrientation)
    {
        (void)frame;
        (void)videoOrientation;
    }
    virtual void HidePreview() {}
};

class CameraBackend
{
public:
    virtual ~CameraBackend() = default;
    virtual AuthorizationStatus VideoAuthorization() const = 0;
    // The video capture devices in the platform's order; valid while the back end lives.
    virtual std::vector<CaptureDevice*> VideoDevices() = 0;
    // Null when the device gives no input or output.
    virtual std::unique_ptr<CaptureSession> CreateSession(CaptureDevice& device) = 0;
};

std::shared_ptr<CameraBackend> InstallCameraBackend(std::shared_ptr<CameraBackend> backend);
std::shared_ptr<CameraBackend> GetCameraBackend();

} // namespace AVFoundation
