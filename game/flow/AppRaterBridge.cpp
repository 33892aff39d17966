/*
 * Two values in local progress, a launch counter and a never-ask flag, carry the rating prompt
 * from one launch to the next. Awake reads the flag first, then the counter, and either raises the
 * counter or starts the routine and sets it back to 0. The routine's second step looks up the
 * texts and calls ShowPrompt on the singleton, and OnButtonPressed later writes the flag that ends
 * the cycle.
 */
#include "game/flow/AppRaterBridge.h"

#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/hud/PlatformInfo.h"
#include "game/savedata/Localization.h"
#include "game/services/AppRater.h"
#include "game/services/UrlOpener.h"
#include "managed/engine/Application.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

namespace
{
LocalizedEntry* Entry(Localization* localization, const char* key)
{
    return localization->GetEntry(Managed::NewString(key), localization->get_LanguageCode());
}

System::String* TextOf(LocalizedEntry* entry)
{
    // A key without an entry gives a null text here, so it reaches ShowPrompt as null instead of
    // failing in the routine.
    return entry != nullptr ? entry->text : nullptr;
}
} // namespace

void AppRaterBridgeTypes::PromptRoutine::Ctor()
{
    state = 0;
}

bool AppRaterBridgeTypes::PromptRoutine::MoveNext()
{
    switch (state)
    {
    case 0:
        current = ZozezEngine::WaitForSeconds::New(1.0f);
        state = 1;
        return true;
    case 1:
    {
        // Marked finished before any call below can raise, so a further MoveNext takes the default
        // case and cannot prompt a second time.
        state = -1;
        Localization* localization = Localization::get_Instance();
        if (!ZozezEngine::IsAlive(localization))
            Managed::RaiseNullReference();
        title = Entry(localization, RatingTextKeys::kTitle);
        message = Entry(localization, RatingTextKeys::kMessage);
        rateButton = Entry(localization, RatingTextKeys::kRateButton);
        declineButton = Entry(localization, RatingTextKeys::kDeclineButton);
        if (BuildVariant::get_Current() != 0)
            return false;
        AppRaterBridge* bridge = AppRaterBridge::get_Instance();
        if (!ZozezEngine::IsAlive(bridge))
            Managed::RaiseNullReference();
        bridge->ShowPrompt(TextOf(title), TextOf(message), TextOf(rateButton), TextOf(declineButton));
        return false;
    }
    default:
        return false;
    }
}

void AppRaterBridgeTypes::PromptRoutine::Reset()
{
    Managed::RaiseStandard(Managed::StandardException::NotSupported, nullptr);
}

void AppRaterBridge::Ctor()
{
    Singleton<AppRaterBridge>::Ctor();
}

void AppRaterBridge::Awake()
{
    Singleton<AppRaterBridge>::Awake();
    System::String* neverAsk = Managed::NewString(ProgressKeys::kRatingNeverAsk);
    if (GameProgress::GetBool(neverAsk, false, ProgressTarget::Local, nullptr))
        return;
    System::String* countKey = Managed::NewString(ProgressKeys::kRatingLaunchCount);
    const int32_t launches = GameProgress::GetInt(countKey, 0, ProgressTarget::Local, nullptr);
    // From a stored 0, launches 1 to 14 store 1 to 14; launch 15 reads 14, starts the routine and
    // stores 0 again.
    if (launches >= kLaunchesBeforePrompt)
    {
        auto* routine = Managed::New<AppRaterBridge::PromptRoutine>();
        routine->Ctor();
        StartCoroutine(static_cast<System::Object*>(routine));
        GameProgress::SetInt(countKey, 0, ProgressTarget::Local);
    }
    else
    {
        GameProgress::SetInt(countKey, launches + 1, ProgressTarget::Local);
    }
}

void AppRaterBridge::OnButtonPressed(System::String* answer)
{
    if (Managed::StringEqualsUtf8(answer, kRateAnswer))
        UrlOpener::OpenLink(kRateActionCode);
    // Written only when an answer arrives. A prompt that brings none leaves the flag unset and the
    // counter at 0, so the next prompt comes 15 launches later.
    GameProgress::SetBool(Managed::NewString(ProgressKeys::kRatingNeverAsk), true, ProgressTarget::Local);
}

void AppRaterBridge::ShowPrompt(System::String* title, System::String* message, System::String* rateButton,
                                System::String* declineButton)
{
    if (ZozezEngine::Application::get_isEditor())
        return;
    AppRater::Show(title, message, rateButton, declineButton, get_gameObject()->get_name());
}
