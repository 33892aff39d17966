#include "Basalt/source/pf/linux/CameraController.h"

#include "Basalt/source/pf/detail/MainQueue.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"

#include <cstdio>

namespace pf
{
namespace
{
const char* const kInitialized = "Camera successfully initialized";
const char* const kResolutionFailed = "Setting camera resolution failed";
const char* const kInputFailed = "Camera initialization failed, unable to add input";
const char* const kOutputFailed = "Failed at setting the output";
} // namespace

const std::vector<std::pair<std::string, Camera::Size>>& CameraController::presetSizes()
{
    static const std::vector<std::pair<std::string, Camera::Size>> sizes = {
        {AVFoundation::kPreset352x288, {352, 288}},       {AVFoundation::kPreset640x480, {640, 480}},
        {AVFoundation::kPreset1280x720, {1280, 720}},     {AVFoundation::kPreset1920x1080, {1920, 1080}},
        {AVFoundation::kPresetiFrame960x540, {960, 540}},
    };
    return sizes;
}

const std::map<std::string, std::string>& CameraController::presetByName()
{
    static const std::map<std::string, std::string> names = []
    {
        std::map<std::string, std::string> table;
        for (const auto& [preset, size] : presetSizes())
        {
            char name[32];
            std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
            table[name] = preset;
        }
        return table;
    }();
    return names;
}

AVFoundation::CaptureDevice* CameraController::getCameraDeviceWithPosition(int position)
{
    for (AVFoundation::CaptureDevice* device : AVFoundation::GetCameraBackend()->VideoDevices())
    {
        if (position == Camera::POSITION_ANY || device->position == position)
            return device;
    }
    return nullptr;
}

int CameraController::convertDeviceOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

int CameraController::convertInterfaceOrientation(int orientation)
{
    return convertDeviceOrientation(orientation);
}

CameraController::CameraController(CameraListener* listener) : m_listenerPtr(listener) {}

CameraController::~CameraController()
{
    if (m_orientationObserver != 0)
        UIKit::NotificationCenter::Default().RemoveObserver(m_orientationObserver);
}

void CameraController::onWorkQueue(std::function<void(CameraController&)> task)
{
    lang::Ptr<CameraController> self(this);
    detail::dispatchMain([self, task = std::move(task)] { task(*self); });
}

void CameraController::cameraStatus(int status, const std::string& message)
{
    lang::Ptr<CameraController> self(this);
    detail::dispatchMain(
        [self, status, message]
        {
            if (self->m_listenerPtr != nullptr && self->m_enableListenerFlag)
                self->m_listenerPtr->onCameraStatus(status, message);
        });
}

void CameraController::open(AVFoundation::CaptureDevice& device)
{
    auto session = std::make_shared<Session>();
    m_captureSession = session;
    m_enableListenerFlag = true;
    // The device belongs to the back end of this moment, which the session keeps.
    AVFoundation::CaptureDevice* input = &device;
    session->backend = AVFoundation::GetCameraBackend();
    onWorkQueue(
        [session, input](CameraController& self)
        {
            if (self.enableInput(*input, *session))
                self.cameraStatus(Camera::STATUS_INITIALIZED, kInitialized);
            else
                self.cameraStatus(Camera::STATUS_INPUT_FAILED, kInputFailed);
        });
    startCapture();
}

bool CameraController::enableInput(AVFoundation::CaptureDevice& device, Session& session)
{
    session.capture = session.backend ? session.backend->CreateSession(device) : nullptr;
    if (!session.capture)
        return false;
    lang::WeakPtr<CameraController> weak(this);
    session.capture->SetRuntimeErrorHandler(
        [weak](const std::string& description)
        {
            if (CameraController* alive = weak.get())
                alive->captureSessionError(description);
        });
    return true;
}

void CameraController::disableInput(Session& session)
{
    if (!session.capture)
        return;
    session.capture->SetRuntimeErrorHandler(nullptr);
    session.capture->RemoveInputAndOutput();
    session.capture.reset();
}

void CameraController::captureSessionError(const std::string& description)
{
    cameraStatus(Camera::STATUS_ERROR, description);
}

void CameraController::startCapture()
{
    UIKit::Application* app = UIKit::Application::Shared();
    if (app != nullptr && m_orientationObserver == 0)
    {
        app->BeginGeneratingDeviceOrientationNotifications();
        lang::WeakPtr<CameraController> weak(this);
        m_orientationObserver = UIKit::NotificationCenter::Default().AddObserver(
            UIKit::kDeviceOrientationDidChangeNotification, nullptr,
            [weak](const UIKit::Notification&)
            {
                UIKit::Application* current = UIKit::Application::Shared();
                if (CameraController* alive = weak.get(); alive != nullptr && current != nullptr)
                    alive->orientationChanged(current->GetDeviceOrientation());
            });
    }
    if (!m_preview)
        m_preview = Preview{};
    m_preview->orientation = convertInterfaceOrientation(app != nullptr ? app->GetStatusBarOrientation() : 1);
    std::shared_ptr<Session> session = m_captureSession;
    onWorkQueue(
        [session](CameraController& self)
        {
            // The layer goes onto the session once the session has its input.
            if (session && session == self.m_captureSession)
                self.applyPreview();
            // Without an open session there is nothing to add the output to.
            if (!session || !self.enableOutput(*session))
            {
                self.cameraStatus(Camera::STATUS_OUTPUT_FAILED, kOutputFailed);
                return;
            }
            if (session->capture)
                session->capture->StartRunning();
        });
}

bool CameraController::enableOutput(Session& session)
{
    if (session.hasOutput)
        return false;
    session.hasOutput = true;
    if (session.capture)
    {
        lang::WeakPtr<CameraController> weak(this);
        session.capture->SetFrameHandler(
            [weak](std::shared_ptr<const CoreVideo::PixelBuffer> frame)
            {
                if (CameraController* alive = weak.get(); alive != nullptr && frame)
                    alive->captureOutput(*frame);
            });
    }
    return true;
}

void CameraController::disableOutput(Session& session)
{
    session.hasOutput = false;
    if (session.capture)
        session.capture->SetFrameHandler(nullptr);
}

void CameraController::captureOutput(const CoreVideo::PixelBuffer& frame)
{
    if (m_listenerPtr != nullptr && m_enableListenerFlag)
        m_listenerPtr->onCameraFrame(frame.bytes.data(), frame.bytes.size(), frame.width, frame.height);
}

void CameraController::stopCapture()
{
    if (!m_preview)
        return;
    if (m_orientationObserver != 0)
    {
        UIKit::NotificationCenter::Default().RemoveObserver(m_orientationObserver);
        m_orientationObserver = 0;
        if (UIKit::Application* app = UIKit::Application::Shared())
            app->EndGeneratingDeviceOrientationNotifications();
    }
    m_preview.reset();
    std::shared_ptr<Session> session = m_captureSession;
    if (session && session->capture)
        session->capture->HidePreview();
    onWorkQueue(
        [session](CameraController& self)
        {
            if (!session)
                return;
            self.disableOutput(*session);
            if (session->capture && session->capture->IsRunning())
                session->capture->StopRunning();
        });
}

void CameraController::close()
{
    stopCapture();
    m_enableListenerFlag = false;
    std::shared_ptr<Session> session = std::move(m_captureSession);
    if (!session)
        return;
    onWorkQueue([session](CameraController& self) { self.disableInput(*session); });
}

std::vector<Camera::Size> CameraController::getSupportedImageResolutions() const
{
    std::vector<Camera::Size> sizes;
    if (!m_captureSession || !m_captureSession->capture)
        return sizes;
    for (const auto& [preset, size] : presetSizes())
    {
        if (m_captureSession->capture->CanSetPreset(preset))
            sizes.push_back(size);
    }
    return sizes;
}

bool CameraController::setImageResolution(const std::string& size)
{
    auto found = presetByName().find(size);
    if (found == presetByName().end())
        return false;
    const std::string preset = found->second;
    std::shared_ptr<Session> session = m_captureSession;
    onWorkQueue(
        [session, preset](CameraController& self)
        {
            AVFoundation::CaptureSession* capture = session ? session->capture.get() : nullptr;
            if (capture == nullptr || !capture->CanSetPreset(preset))
            {
                self.cameraStatus(Camera::STATUS_ERROR, kResolutionFailed);
                return;
            }
            if (capture->IsRunning())
            {
                capture->StopRunning();
                capture->SetPreset(preset);
                capture->StartRunning();
            }
            else
                capture->SetPreset(preset);
        });
    return true;
}

void CameraController::setPreviewBounds(const Rect& pixels)
{
    UIKit::Application* app = UIKit::Application::Shared();
    const float scale = app != nullptr ? app->GetMainScreen().GetScale() : 1.0f;
    m_previewBounds = Rect{pixels.x / scale, pixels.y / scale, pixels.width / scale, pixels.height / scale};
    applyPreview();
}

void CameraController::applyPreview()
{
    if (!m_preview || !m_captureSession || !m_captureSession->capture)
        return;
    m_captureSession->capture->ShowPreview(
        AVFoundation::PreviewFrame{m_previewBounds.x, m_previewBounds.y, m_previewBounds.width, m_previewBounds.height},
        m_preview->orientation);
}

void CameraController::orientationChanged(int deviceOrientation)
{
    if (!m_preview)
        return;
    UIKit::Application* app = UIKit::Application::Shared();
    // The host application decides which orientations the preview follows.
    if (app != nullptr && app->GetDelegate() != nullptr &&
        (app->GetDelegate()->SupportedInterfaceOrientationsForWindow(*app, app->GetKeyWindow()) &
         UIKit::OrientationMask(deviceOrientation)) == 0)
        return;
    m_preview->orientation = convertDeviceOrientation(deviceOrientation);
    applyPreview();
}
} // namespace pf
