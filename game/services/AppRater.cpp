/*
 * Shows a rating prompt and forwards the answer to a game object found by name. Show copies the
 * managed texts into a RatingPrompt, gets a button index from the custom presenter or the SDL
 * message box, and sends that index on as text. A negative index means no answer and ends the call
 * without a message.
 */
#include "game/services/AppRater.h"

#include "Runtime/Utilities/Argv.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

#include <SDL.h>

#include <utility>

namespace
{
// A function-local static is built on first use, so SetPresenter works even when called during
// static initialisation elsewhere.
AppRater::Presenter& CustomPresenter()
{
    static AppRater::Presenter presenter;
    return presenter;
}

std::string Text(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : std::string();
}

// Blocks until the box is dismissed. Return picks the rate button and Escape the decline button; a
// failed call gives -1, the same as no answer.
int32_t ShowMessageBox(const RatingPrompt& prompt)
{
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, AppRaterNames::kRateButton, prompt.rateButton.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, AppRaterNames::kDeclineButton, prompt.declineButton.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // Over the game's window when there is one.
    data.window = SDL_GL_GetCurrentWindow();
    data.title = prompt.title.c_str();
    data.message = prompt.message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return -1;
    return pressed;
}
} // namespace

void AppRater::SetPresenter(Presenter presenter)
{
    CustomPresenter() = std::move(presenter);
}

void AppRater::Show(System::String* title, System::String* message, System::String* rateButton,
                    System::String* declineButton, System::String* objectName)
{
    const RatingPrompt prompt{Text(title), Text(message), Text(rateButton), Text(declineButton)};
    int32_t pressed = -1;
    // An installed presenter is asked first, so batch mode only suppresses the message box.
    if (CustomPresenter())
        pressed = CustomPresenter()(prompt);
    else if (!IsBatchmode())
        pressed = ShowMessageBox(prompt);
    if (pressed < 0)
        return;
    // Looked up after the prompt is answered, because the object may have gone while the box was
    // up.
    ZozezEngine::GameObject* target = ZozezEngine::GameObject::Find(objectName);
    if (!ZozezEngine::IsAlive(target))
        return;
    // Pressing decline sends the string "1". An object without a handler for the message is
    // accepted quietly.
    target->SendMessage(Managed::NewString(AppRaterNames::kAnswerMessage),
                        Managed::NewString(std::to_string(pressed).c_str()),
                        ZozezEngine::SendMessageOptions::DontRequireReceiver);
}
