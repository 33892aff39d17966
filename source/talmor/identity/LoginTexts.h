#pragma once
// The login interface's language: the chosen language code, the locale the identity
// service receives, localised texts with their defaults, and the screen utilities. On
// Linux the preferred language comes from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) and texts come from "quillondata/<code>.lproj/Localizable.strings" under the
// resource root when there is one. Main thread.

#include <string>
#include <vector>

// Chooses the language ("" or "auto": the first preferred one; "pt_BR" -> "pt",
// "zh_CN" -> "zh-Hans", "zh_TW" -> "zh-Hant") and loads its texts.
void selectLoginLanguage(const std::string& language);
// The chosen code as the identity service expects it ("pt" -> "pt_BR", "zh-Hans" ->
// "zh_CN", "zh-Hant" -> "zh_TW").
std::string getLoginLocale();
std::string localizedLoginText(const std::string& key, const std::string& defaultText);
// The SDK's localized text, the login texts' lookup under the name the other modules use.
inline std::string sdkLocalizedText(const std::string& key, const std::string& defaultText)
{
    return localizedLoginText(key, defaultText);
}
// The automatic choice, once per process.
void ensureLoginLanguage();
// The user's preferred languages, most preferred first, as language codes ("pt", "en-GB").
std::vector<std::string> preferredLanguages();

namespace UIKit
{
class View;
}

struct SUtils
{
    struct Rect
    {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };
    // The frame centred on a screen of that size as the login views place it.
    static Rect centerFrame(const Rect& frame, float screenWidth, float screenHeight, bool portrait, bool phone);
    // The two below stand on the UI layer and live with the login views.
    // Whether the application lists a portrait orientation among those it supports.
    static bool isPortraitOrientation();
    // Centres the view on the screen (centerFrame with the screen's size and the device).
    static void centerFrameInView(UIKit::View& view);
    static std::string pathToImage() { return "quillondata/images/identity/"; }
    static std::vector<std::string> monthArray();
};
