#pragma once
// The camera's controller over the capture layer (platform/camera). Session changes go
// through one serial work queue; the capture layer belongs to the main thread, so the
// queue's tasks run there, in order, on later passes of the main loop. Main thread only.

#include "Basalt/source/pf/Camera.h"
#include "platform/camera/CaptureSession.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace pf
{
class CameraController : public lang::Object
{
public:
    struct Rect
    {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // One open camera: the back end its device belongs to, the capture layer's session and
    // whether the output is on.
    struct Session
    {
        std::shared_ptr<AVFoundation::CameraBackend> backend;
        std::unique_ptr<AVFoundation::CaptureSession> capture;
        bool hasOutput = false;
    };

    static AVFoundation::CaptureDevice* getCameraDeviceWithPosition(int position);
    // Device and interface orientations 1 to 4 keep their value; any other gives 1.
    static int convertDeviceOrientation(int orientation);
    static int convertInterfaceOrientation(int orientation);
    // Preset name by size text ("640x480"), and the size of each preset, in table order.
    static const std::map<std::string, std::string>& presetByName();
    static const std::vector<std::pair<std::string, Camera::Size>>& presetSizes();

    explicit CameraController(CameraListener* listener);
    ~CameraController() override;

    void open(AVFoundation::CaptureDevice& device);
    void close();
    void startCapture();
    void stopCapture();
    std::vector<Camera::Size> getSupportedImageResolutions() const;
    bool setImageResolution(const std::string& size);
    void setPreviewBounds(const Rect& pixels);
    void orientationChanged(int deviceOrientation);

    // Makes the session's input on the device and watches the session's runtime errors;
    // false when the input cannot be made.
    bool enableInput(AVFoundation::CaptureDevice& device, Session& session);
    // Removes the session's input (and with it the capture layer's output).
    void disableInput(Session& session);
    // One captured frame, delivered on the main thread; valid only during the call.
    void captureOutput(const CoreVideo::PixelBuffer& frame);
    // A frame the capture layer dropped: nothing to do.
    void captureOutputDropped() {}
    // A runtime error of the session: status 1 with the system's description.
    void captureSessionError(const std::string& description);
    // Reports on the main thread, unless the listener is gone or silenced by then.
    void cameraStatus(int status, const std::string& message);

    CameraListener* m_listener() const { return m_listenerPtr; }
    void setM_listener(CameraListener* listener) { m_listenerPtr = listener; }
    bool m_enableListener() const { return m_enableListenerFlag; }
    void setM_enableListener(bool enabled) { m_enableListenerFlag = enabled; }

private:
    struct Preview
    {
        int orientation = 1;
    };
    void onWorkQueue(std::function<void(CameraController&)> task);
    // Puts the preview's frame and orientation on the session's layer, when both are there.
    void applyPreview();
    bool enableOutput(Session& session);
    void disableOutput(Session& session);

    std::shared_ptr<Session> m_captureSession;
    std::optional<Preview> m_preview;
    Rect m_previewBounds{0, 0, 1, 1};
    bool m_enableListenerFlag = true;
    CameraListener* m_listenerPtr = nullptr;
    uint64_t m_orientationObserver = 0;
};
} // namespace pf
