#pragma once
// The engine's screen manager: the screen size scripts see, the requested resolution
// and orientation, the sleep timeout and the pointer flags. The base keeps a pending
// resolution request that the player loop applies at the end of a frame; the platform
// subclass decides what applying means. One per process, created at engine start-up
// (CreateScreenManager) and destroyed at shutdown. Main thread only.

#include <cstdint>

class ScreenManager
{
public:
    struct Resolution
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
    };

    ScreenManager();
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Records the request; it is applied by ApplyPendingResolution.
    virtual void SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    // Changes the mode now; true when it did.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    virtual Resolution GetCurrentResolution() const;
    virtual int32_t GetSleepTimeout() const;
    virtual void SetSleepTimeout(int32_t timeout);
    virtual int32_t GetWidth() const;
    virtual int32_t GetHeight() const;
    virtual float GetDPI() const;
    virtual void SetRequestedOrientation(int32_t orientation);
    virtual int32_t GetScreenOrientation() const;
    virtual void SetScreenOrientation(int32_t orientation);
    // Full-screen exit at quit; nothing on platforms without windows to leave.
    virtual void RequestExitFullScreen() {}

    // Applies a pending request (SetResolutionImmediate, then clears it); true when one was.
    bool ApplyPendingResolution();
    bool HasPendingResolution() const { return m_PendingWidth != -1 || m_PendingHeight != -1; }

    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetAllowedAutorotationBit(int32_t bit, bool allowed);
    bool IsAutorotationAllowed(int32_t bit) const { return (m_AutorotationBits & bit) != 0; }
    int32_t GetAllowedAutorotationBits() const { return m_AutorotationBits; }

    // Whether the pointer is inside the screen, and the second pointer flag (cursor lock).
    void SetPointerInside(bool inside) { m_PointerInside = inside; }
    bool IsPointerInside() const { return m_PointerInside; }
    void SetCursorLocked(bool locked) { m_CursorLocked = locked; }
    bool IsCursorLocked() const { return m_CursorLocked; }

protected:
    int32_t m_PendingWidth = -1;
    int32_t m_PendingHeight = -1;
    int32_t m_PendingFullScreen = -1;
    int32_t m_PendingRefreshRate = -1;
    int32_t m_RequestedOrientation = 0;
    int32_t m_AutorotationBits = 0;
    bool m_PointerInside = false;
    bool m_CursorLocked = false;
};

// Null before start-up and after shutdown.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
// Makes the process's screen manager (the platform's kind); DestroyScreenManager deletes it.
void CreateScreenManager();
void DestroyScreenManager();
