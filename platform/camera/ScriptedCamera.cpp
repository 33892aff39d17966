/*
 * Plays the part of a camera from scripted data: the camera makes sessions and lists them, and
 * each session removes itself when destroyed, so the camera must outlive its sessions.
 */
#include "platform/camera/ScriptedCamera.h"

#include <algorithm>

namespace AVFoundation
{

ScriptedSession::~ScriptedSession()
{
    auto& list = camera->sessions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool ScriptedSession::CanSetPreset(const std::string& name) const
{
    return camera->acceptedPresets.count(name) != 0;
}

bool ScriptedSession::DeliverFrame(std::shared_ptr<const CoreVideo::PixelBuffer> frame)
{
    if (!running || removed || !m_Handler)
        return false;
    m_Handler(std::move(frame));
    return true;
}

void ScriptedSession::FailWithError(const std::string& description)
{
    // Stopped before the handler runs, so the handler already sees a session that is not running.
    running = false;
    if (m_ErrorHandler)
        m_ErrorHandler(description);
}

std::vector<CaptureDevice*> ScriptedCamera::VideoDevices()
{
    std::vector<CaptureDevice*> list;
    // The pointers lead into the devices vector; adding or removing devices may invalidate them.
    for (CaptureDevice& device : devices)
        list.push_back(&device);
    return list;
}

std::unique_ptr<CaptureSession> ScriptedCamera::CreateSession(CaptureDevice& device)
{
    if (failingInputs.count(device.localizedName) != 0)
        return nullptr;
    auto session = std::make_unique<ScriptedSession>(*this, device);
    sessions.push_back(session.get());
    return session;
}

} // namespace AVFoundation
