#pragma once
// A camera back end with the devices a test lists; its sessions accept the presets the
// test allows and deliver the frames the test hands them.

#include "platform/camera/CaptureSession.h"

#include <set>

namespace AVFoundation
{

class ScriptedCamera;

class ScriptedSession : public CaptureSession
{
public:
    ScriptedSession(ScriptedCamera& camera, CaptureDevice& device) : camera(&camera), device(&device) {}
    ~ScriptedSession() override;
    bool CanSetPreset(const std::string& preset) const override;
    void SetPreset(const std::string& preset) override { this->preset = preset; }
    void SetOutputMinFrameDuration(double seconds) override { outputMinFrameDuration = seconds; }
    void SetFrameHandler(FrameHandler handler) override { m_Handler = std::move(handler); }
    void StartRunning() override { running = true; }
    void StopRunning() override { running = false; }
    bool IsRunning() const override { return running; }
    void RemoveInputAndOutput() override { removed = true; }
    void SetRuntimeErrorHandler(std::function<void(const std::string&)> handler) override
    {
        m_ErrorHandler = std::move(handler);
    }
    void ShowPreview(const PreviewFrame& frame, int videoOrientation) override
    {
        previewShown = true;
        previewFrame = frame;
        previewOrientation = videoOrientation;
    }
    void HidePreview() override { previewShown = false; }
    // The running session stops with this error.
    void FailWithError(const std::string& description);
    // Hands the frame to the output's handler while running; false when nothing took it.
    bool DeliverFrame(std::shared_ptr<const CoreVideo::PixelBuffer> frame);

    ScriptedCamera* camera;
    CaptureDevice* device;
    std::string preset;
    double outputMinFrameDuration = 0.0;
    bool running = false;
    bool removed = false;
    // The preview layer as last shown.
    bool previewShown = false;
    PreviewFrame previewFrame;
    int previewOrientation = 0;

private:
    FrameHandler m_Handler;
    std::function<void(const std::string&)> m_ErrorHandler;
};

class ScriptedCamera : public CameraBackend
{
public:
    AuthorizationStatus authorization = AuthorizationStatus::kAuthorized;
    std::vector<CaptureDevice> devices;
    std::set<std::string> acceptedPresets;
    // Devices by localised name whose input cannot be opened (CreateSession gives null).
    std::set<std::string> failingInputs;
    std::vector<ScriptedSession*> sessions; // live sessions, oldest first

    AuthorizationStatus VideoAuthorization() const override { return authorization; }
    std::vector<CaptureDevice*> VideoDevices() override;
    std::unique_ptr<CaptureSession> CreateSession(CaptureDevice& device) override;
};

} // namespace AVFoundation
