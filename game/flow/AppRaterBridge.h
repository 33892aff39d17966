#pragma once
// AppRaterBridge: decides when to ask the player to rate the game and receives the answer.
// Its awake counts launches in the progress (unless the player has answered before) and
// starts the prompt routine at every 15th launch; the routine waits a second, fetches the
// prompt's four texts in the player's language and shows them through the rating plugin,
// which sends the pressed button back to the bridge's object ("OnButtonPressed"). Any
// answer stops further prompts; the rate button first hands kRateActionCode to the link
// service, which opens the store's rating page. Main thread.

#include "game/core/Singleton.h"
#include "game/savedata/Localization.h"
#include "platform/runtime/GenericCollections.h"
#include "platform/runtime/Objects.h"

#include <cstdint>

// The localisation keys of the prompt, in the order the rating plugin takes them.
namespace RatingTextKeys
{
inline constexpr const char* kTitle = "rating.title";
inline constexpr const char* kMessage = "rating.message";
inline constexpr const char* kRateButton = "rating.rate";
inline constexpr const char* kDeclineButton = "rating.decline";
} // namespace RatingTextKeys

// The prompt routine, run as a coroutine by the bridge: one wait of a second, then one
// prompt (none when the build variant is not 0).
namespace AppRaterBridgeTypes
{
ZZ_MANAGED_NAMESPACE("AppRaterBridge");

class PromptRoutine : public System::Object
{
    ZZ_CLASS_EX(PromptRoutine, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(System::Collections::Generic::IEnumerator<System::Object*>);
    ZZ_IMPLEMENTS(System::Collections::IEnumerator);
    ZZ_IMPLEMENTS(System::IDisposable);
    ZZ_PRIVATE_FIELD(LocalizedEntry*, title);
    ZZ_PRIVATE_FIELD(LocalizedEntry*, message);
    ZZ_PRIVATE_FIELD(LocalizedEntry*, rateButton);
    ZZ_PRIVATE_FIELD(LocalizedEntry*, declineButton);
    // 0 new, 1 waiting, -1 finished.
    ZZ_PRIVATE_FIELD(int32_t, state);
    ZZ_PRIVATE_FIELD(System::Object*, current);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    bool MoveNext();
    ZZ_METHOD(MoveNext);
    // Current of both the typed and the plain enumerator.
    System::Object* get_Current() const { return current; }
    ZZ_METHOD(get_Current);
    void Dispose() { state = -1; }
    ZZ_METHOD(Dispose);
    // Raises NotSupportedException.
    void Reset();
    ZZ_METHOD(Reset);
};
} // namespace AppRaterBridgeTypes

class AppRaterBridge : public Singleton<AppRaterBridge>
{
    ZZ_CLASS(AppRaterBridge, Singleton<AppRaterBridge>);

public:
    using PromptRoutine = AppRaterBridgeTypes::PromptRoutine;
    // The prompt comes at the launch after this many counted ones.
    static constexpr int32_t kLaunchesBeforePrompt = 14;
    static constexpr const char* kRateAnswer = "0";
    // The link service's code of the store's rating page.
    static constexpr int32_t kRateActionCode = 23;

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);
    // The rating plugin's answer: the pressed button's index as text.
    void OnButtonPressed(System::String* answer);
    ZZ_METHOD(OnButtonPressed);
    // Shows the prompt through the rating plugin, outside the editor.
    void ShowPrompt(System::String* title, System::String* message, System::String* rateButton,
                    System::String* declineButton);
    ZZ_METHOD(ShowPrompt);
};
