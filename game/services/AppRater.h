#pragma once
// AppRater: the native rating plugin. Show presents the rating prompt (title, message, the
// rate button's text, the decline button's text) and sends the index of the pressed button,
// as decimal text, to the named game object as the message "OnButtonPressed". On Linux the
// prompt is an SDL message box over the game's window; in batch mode nothing is shown and
// nothing is sent. Main thread.

#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <cstdint>
#include <functional>
#include <string>

namespace AppRaterNames
{
inline constexpr const char* kAnswerMessage = "OnButtonPressed";
// Button indices, in the order of the button texts.
inline constexpr int32_t kRateButton = 0;
inline constexpr int32_t kDeclineButton = 1;
} // namespace AppRaterNames

struct RatingPrompt
{
    std::string title;
    std::string message;
    std::string rateButton;
    std::string declineButton;
};

class AppRater : public System::Object
{
    ZZ_CLASS_EX(AppRater, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static void Show(System::String* title, System::String* message, System::String* rateButton,
                     System::String* declineButton, System::String* objectName);
    ZZ_METHOD(Show);

    // Shows the prompt and answers the pressed button's index, or -1 when none was pressed.
    using Presenter = std::function<int32_t(const RatingPrompt&)>;
    // Replaces the message box (also in batch mode); an empty presenter restores it.
    static void SetPresenter(Presenter presenter);
};
