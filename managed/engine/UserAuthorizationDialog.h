#pragma once
// The dialog the engine keeps on a game object of its own while a script's request for the
// user's authorization is open: a small window with a warning image, a message chosen by the
// requested mode and three answer buttons, whose answer goes back to the engine. Main thread.

#include "managed/engine/GUI.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Texture.h"

namespace ZozezEngine
{
// The dialog's texts, fixed here once.
struct UserAuthorizationDialogTexts
{
    static constexpr const char* kTitle = "Authorization request";
    static constexpr const char* kWebCamMessage = "The game asks to use the camera. Do you allow it?";
    static constexpr const char* kMicrophoneMessage = "The game asks to use the microphone. Do you allow it?";
    static constexpr const char* kBothMessage = "The game asks to use the camera and the microphone. Do you allow it?";
    static constexpr const char* kDeny = "Deny";
    static constexpr const char* kAlwaysAllow = "Always Allow";
    static constexpr const char* kAllow = "Allow";
    static constexpr const char* kScreenTooSmall =
        "The screen is too small to show the authorization dialog; the request is denied.";
    static constexpr const char* kWarningImage = "WarningSign.psd";
    static constexpr const char* kTopRowStyle = "box";
};

class UserAuthorizationDialog : public MonoBehaviour
{
    ZZ_CLASS_EX(UserAuthorizationDialog, MonoBehaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static constexpr int32_t kWidth = 385;
    static constexpr int32_t kHeight = 155;

    ZZ_PRIVATE_FIELD(Rect, windowRect);
    ZZ_PRIVATE_FIELD(Texture2D*, warningIcon);

    void Start();
    ZZ_METHOD(Start);
    void OnGUI();
    ZZ_METHOD(OnGUI);
    void DrawDialogWindow(int32_t windowID);
    ZZ_METHOD(DrawDialogWindow);
    Rect GetWindowRect() const { return windowRect; }
};
} // namespace ZozezEngine
