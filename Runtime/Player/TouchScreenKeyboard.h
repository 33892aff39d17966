#pragma once
// The engine's on-screen keyboard object, the native side of scripts' TouchScreenKeyboard:
// it remembers how it opened the keyboard and forwards every request to the one platform
// keyboard, whose plain functions the application layer registers. Any number of objects
// may exist; all of them drive and read the same platform keyboard. Without a registered
// platform keyboard requests do nothing and the queries answer false and "". Main thread.

#include <cstdint>
#include <string>

// The platform keyboard's plain functions (all set, or the table is not used).
struct PlatformKeyboardFunctions
{
    // Opens a request; text may be null (an empty field).
    void (*show)(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                 const char* placeholder) = nullptr;
    void (*hide)() = nullptr;
    void (*setText)(const char* text) = nullptr;
    void (*getText)(std::string& out) = nullptr;
    bool (*isActive)() = nullptr;
    bool (*isDone)() = nullptr;
    bool (*wasCanceled)() = nullptr;
    void (*setInputHidden)(bool hidden) = nullptr;
};

// Installs the platform keyboard (the table is copied) and the level change's hide step;
// a table with an empty slot is refused with an error. Unregister removes both.
void RegisterPlatformKeyboard(const PlatformKeyboardFunctions& functions);
void UnregisterPlatformKeyboard();
bool IsPlatformKeyboardRegistered();

class TouchScreenKeyboard
{
public:
    // Stores the settings and opens the keyboard with text (null: empty) at once.
    TouchScreenKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                     bool alert, const char* placeholder);

    // The keyboard's current text.
    std::string GetText() const;
    void SetText(const char* text);
    // Process-wide: only the system keyboard shows, not the text field over the game.
    static void SetInputHidden(bool hidden);
    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    // True reopens the keyboard with the stored settings and an empty field; false hides it.
    void SetActive(bool active);

    int32_t GetKeyboardType() const { return m_KeyboardType; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }

private:
    void Show(const char* text) const;

    int32_t m_KeyboardType;
    std::string m_Placeholder;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
};

// Hides the platform keyboard; the level change calls it before the old scene goes.
void HideTouchScreenKeyboard();

// The keyboard object under the name the managed layer gives it.
using OnScreenKeyboard = TouchScreenKeyboard;
