/*
 * Keyboard objects keep only their opening settings; text and status are fetched from the platform
 * through one shared copy of its function table. The registered flag gates every call, and
 * registration accepts only a complete table, so the individual pointers are not tested again.
 */
#include "Runtime/Player/TouchScreenKeyboard.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
PlatformKeyboardFunctions s_Keyboard;
bool s_Registered = false;

bool IsComplete(const PlatformKeyboardFunctions& f)
{
    return f.show && f.hide && f.setText && f.getText && f.isActive && f.isDone && f.wasCanceled && f.setInputHidden;
}
} // namespace

void RegisterPlatformKeyboard(const PlatformKeyboardFunctions& functions)
{
    // Checked before anything is stored, so a refused table leaves an earlier registration in
    // place.
    ZZ_FAIL_COND(!IsComplete(functions), "The platform keyboard needs all of its functions; none was registered.");
    s_Keyboard = functions;
    s_Registered = true;
    GetPlayerServices().hideKeyboard = &HideTouchScreenKeyboard;
}

void UnregisterPlatformKeyboard()
{
    s_Keyboard = PlatformKeyboardFunctions();
    s_Registered = false;
    // Cleared only while it still points here, so a hide function installed by other code is kept.
    if (GetPlayerServices().hideKeyboard == &HideTouchScreenKeyboard)
        GetPlayerServices().hideKeyboard = nullptr;
}

bool IsPlatformKeyboardRegistered()
{
    return s_Registered;
}

TouchScreenKeyboard::TouchScreenKeyboard(const char* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const char* placeholder)
    : m_KeyboardType(keyboardType), m_Placeholder(placeholder != nullptr ? placeholder : ""),
      m_Autocorrection(autocorrection), m_Multiline(multiline), m_Secure(secure), m_Alert(alert)
{
    // The settings are already initialised at this point, and Show reads them.
    Show(text);
}

void TouchScreenKeyboard::Show(const char* text) const
{
    // A null text is passed on unchanged, unlike in SetText, which turns it into an empty string.
    if (s_Registered)
        s_Keyboard.show(m_KeyboardType, m_Autocorrection, m_Multiline, m_Secure, m_Alert, text, m_Placeholder.c_str());
}

std::string TouchScreenKeyboard::GetText() const
{
    std::string text;
    if (s_Registered)
        s_Keyboard.getText(text);
    return text;
}

void TouchScreenKeyboard::SetText(const char* text)
{
    if (s_Registered)
        s_Keyboard.setText(text != nullptr ? text : "");
}

void TouchScreenKeyboard::SetInputHidden(bool hidden)
{
    if (s_Registered)
        s_Keyboard.setInputHidden(hidden);
}

bool TouchScreenKeyboard::IsActive() const
{
    // The flag is tested first because the pointers are null while nothing is registered.
    return s_Registered && s_Keyboard.isActive();
}

bool TouchScreenKeyboard::IsDone() const
{
    return s_Registered && s_Keyboard.isDone();
}

bool TouchScreenKeyboard::WasCanceled() const
{
    return s_Registered && s_Keyboard.wasCanceled();
}

void TouchScreenKeyboard::SetActive(bool active)
{
    // The earlier text is not stored in the object, so reopening cannot bring it back.
    if (active)
        Show(nullptr);
    else
        HideTouchScreenKeyboard();
}

void HideTouchScreenKeyboard()
{
    if (s_Registered)
        s_Keyboard.hide();
}
