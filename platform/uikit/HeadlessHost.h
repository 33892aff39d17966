#pragma once
// The host for batch mode, tests and CI: no window, a virtual clock that jumps to
// the next timer so display links tick as fast as the loop asks, and injection of
// synthetic events. Inject from any thread; events are handled on the main loop.

#include "platform/uikit/Host.h"

#include <condition_variable>
#include <mutex>

namespace UIKit
{

class HeadlessHost final : public Host
{
public:
    HeadlessHost() = default;

    HostKind GetKind() const override { return HostKind::kHeadless; }
    bool Start(const HostOptions& options) override;
    void Stop() override {}
    Size GetScreenSize() const override { return m_ScreenSize; }
    float GetScreenScale() const override { return m_ScreenScale; }
    int GetRefreshRate() const override { return m_RefreshRate; }
    double Now() const override;
    void WaitUntil(double deadline) override;
    void Wake() override;
    void PollEvents(std::vector<HostEvent>& out) override;
    void ShowWindow(Window&) override {}
    void HideWindow(Window&) override {}
    void ResizeWindow(Window&, Size) override {}
    NativeWindowHandle GetNativeWindow(const Window&) const override { return {}; }
    void SetTextInputActive(bool active) override { m_TextInputActive = active; }

    // Synthetic input. Touch locations are window points; finger keys are the caller's.
    void InjectTouch(TouchPhase phase, uint64_t finger, Point location, Window* window = nullptr);
    void InjectLifecycle(LifecycleEvent event);
    void InjectText(const std::string& utf8);
    void InjectKey(KeyCommand key, bool commandModifier = false);
    // The on-screen keyboard's bar items as the windowed host's keys reach them: Done is
    // Ctrl+Return (plain Return also ends a one-line field), Cancel is Escape.
    void InjectKeyboardDone() { InjectKey(KeyCommand::kReturn, true); }
    void InjectKeyboardCancel() { InjectKey(KeyCommand::kEscape); }
    void InjectDeviceOrientation(int orientation);
    // A hardware key by its name in the engine's key-name table (a static string, such
    // as the windowed host's key table gives).
    void InjectKeyState(const char* keyName, bool down);
    // A mouse wheel scroll in notches (y positive away from the user).
    void InjectScroll(float x, float y);
    void InjectLocalNotification(const LocalNotification& notification);
    void InjectRemoteNotification(const PropertyValue& payload);
    void InjectDeviceToken(const std::vector<uint8_t>& token);
    void InjectRemoteRegistrationError(const SystemError& error);
    void InjectOpenURL(const OpenURLRequest& request);
    // Moves the virtual clock forward (it never goes back).
    void AdvanceTime(double seconds);

    bool IsTextInputActive() const { return m_TextInputActive; }

private:
    void Push(HostEvent event);
    void PushMessage(std::shared_ptr<SystemMessage> message);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<HostEvent> m_Pending;
    bool m_WakeRequested = false;
    double m_Now = 0.0;
    Size m_ScreenSize;
    float m_ScreenScale = 1.0f;
    int m_RefreshRate = 60;
    bool m_TextInputActive = false;
};

} // namespace UIKit
