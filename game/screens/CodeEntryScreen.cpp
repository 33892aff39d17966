/*
 * Builds the keyboard once in Start, gathers typed characters in code, and sends the full code
 * through UiManager, first to be checked and then, on submit, to be redeemed. The field state ties
 * the two together: 1 while a request waits for its answer, 2 once an answer has come. Answers
 * arrive as hub events. The check handler is held while the screen is enabled; the three outcome
 * handlers are held from submit until the first outcome, because the screen is hidden by then.
 */
#include "game/screens/CodeEntryScreen.h"
#include "game/services/UiManager.h"

#include "game/hud/HudDelegates.h"
#include "game/hud/PlatformInfo.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/Services.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cctype>
#include <string>

using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

namespace
{
// Turns a destroyed hub into a plain null, so callers can use an ordinary pointer test.
EventManager* Hub()
{
    EventManager* hub = EventManager::get_Instance();
    return ZozezEngine::IsAlive(hub) ? hub : nullptr;
}

ActionHandler* PlainHandler(System::Object* target, const char* method)
{
    return ScreenUtil::MethodDelegate<ActionHandler>(target, method, 0);
}

PanelCallback* CloseHandler(System::Object* target)
{
    return ScreenUtil::MethodDelegate<PanelCallback>(target, "OnMessageClosed", 0);
}

// Null gives an empty string. The cast to unsigned char in the lambda matters: std::toupper is
// undefined for negative char values.
std::string Upper(System::String* text)
{
    std::string out = text != nullptr ? Managed::ToUtf8(text) : std::string();
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}
} // namespace

void CodeEntryScreen::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    keySpacing = 2.0F;
    rowStep = -2.0F;
    rewardDisplays = DisplayList::New();
    rows = Managed::Array<System::String*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*rows)[i] = Managed::NewString(kRows[i]);
    code = Managed::EmptyString();
}

// Results other than 0 and 1, negative ones included, take the third key, so the result cannot
// index outside the array.
const char* CodeEntryScreen::RefusalKey(int32_t result)
{
    return result == 0 || result == 1 ? kRefusalKeys[result] : kRefusalKeys[2];
}

void CodeEntryScreen::ShowCode()
{
    if (!ZozezEngine::IsAlive(display))
        return;
    auto* label = display->GetComponentInChildren<ZozezEngine::TextMesh>();
    if (ZozezEngine::IsAlive(label))
        label->set_text(code);
}

void CodeEntryScreen::Start()
{
    if (ZozezEngine::IsAlive(keyPrefab) && rows != nullptr)
        for (int32_t i = 0; i < rows->Length(); ++i)
        {
            const std::string row = (*rows)[i] != nullptr ? Managed::ToUtf8((*rows)[i]) : std::string();
            for (size_t j = 1; j <= row.size(); ++j)
            {
                GameObject* key = ZozezEngine::Object::Instantiate(keyPrefab, firstKeyPosition, keyPrefab->get_transform()->get_rotation());
                key->get_transform()->set_parent(get_transform());
                // j counts from 1 and each row is shifted right by one more unit. With the default
                // spacing of 2 and row step of -2, Q (row 1, j = 1) lands at x + 3, y - 2 from
                // firstKeyPosition, and G (row 2, j = 1) at x + 4, y - 4.
                key->get_transform()->set_position(key->get_transform()->get_position() +
                                                   Vector3(keySpacing * float(j) + float(i), rowStep * float(i), 0.0F));
                key->SetActive(true);
                System::String* character = Managed::NewString(std::string(1, row[j - 1]).c_str());
                if (auto* label = key->GetComponentInChildren<ZozezEngine::TextMesh>(); ZozezEngine::IsAlive(label))
                    label->set_text(character);
                // The character goes along as the bound argument, so one OnKey serves the whole
                // keyboard.
                if (MethodBinding* binding = ScreenUtil::BindingOf(key))
                    binding->Set(this, Managed::NewString(kKeyMethod), character);
            }
        }
    code = Managed::EmptyString();
    ShowCode();
}

void CodeEntryScreen::OnEnable()
{
    if (EventManager* hub = Hub())
        hub->add_CheckResultEvent(HudEvents::Make<IntCodeHandler>(this, "OnCheckResult"));
    // Every return of the screen starts with an empty code, also after a message has been closed.
    code = Managed::EmptyString();
    ShowCode();
}

void CodeEntryScreen::OnDisable()
{
    if (EventManager* hub = Hub())
        hub->remove_CheckResultEvent(HudEvents::Make<IntCodeHandler>(this, "OnCheckResult"));
}

void CodeEntryScreen::OnKey(System::String* character)
{
    if (character == nullptr)
        return;
    // A twelfth character is not typed; a full code with no check pending is checked again.
    if (Managed::GetStringLength(code) <= kCodeLength - 1)
    {
        code = Managed::ConcatStrings(code, character);
        ShowCode();
    }
    // Tested after the append, so the key that brings the length from 10 to 11 starts the check in
    // the same call. State 1 holds back a second request.
    if (state != 1 && Managed::GetStringLength(code) == kCodeLength)
    {
        // Set before the request: an answer given inside the call would leave 2, which must not be
        // overwritten with 1.
        state = 1;
        UiManager::CheckCode(Managed::NewString(Upper(code).c_str()));
    }
}

void CodeEntryScreen::OnBackspace()
{
    std::string text = Managed::ToUtf8(code);
    // Removing one byte removes one character, as the keyboard rows are plain ASCII. On an empty
    // code there is nothing to remove.
    if (!text.empty())
        text.pop_back();
    code = Managed::NewString(text.c_str());
    ShowCode();
    // The marks speak for a full code, so they go as soon as it is shorter.
    if (int32_t(text.size()) != kCodeLength)
    {
        ScreenUtil::SetActive(validMark, false);
        ScreenUtil::SetActive(invalidMark, false);
    }
}

// The flag makes repeated calls in the same direction harmless, so an outcome handler is not added
// twice. Without a hub the flag stays as it was.
void CodeEntryScreen::SubscribeOutcome(bool subscribe)
{
    EventManager* hub = Hub();
    if (hub == nullptr || subscribe == outcomeSubscribed)
        return;
    outcomeSubscribed = subscribe;
    if (subscribe)
    {
        hub->add_ItemEvent(HudEvents::Make<IntCodeHandler>(this, "OnRedeemed"));
        hub->add_RedeemResultEvent(HudEvents::Make<IntCodeHandler>(this, "OnRedeemFailed"));
        hub->add_PlainEvent(PlainHandler(this, "OnRedeemError"));
    }
    else
    {
        hub->remove_ItemEvent(HudEvents::Make<IntCodeHandler>(this, "OnRedeemed"));
        hub->remove_RedeemResultEvent(HudEvents::Make<IntCodeHandler>(this, "OnRedeemFailed"));
        hub->remove_PlainEvent(PlainHandler(this, "OnRedeemError"));
    }
}

void CodeEntryScreen::OnSubmit()
{
    if (state == 1)
    {
        ShowMessage(Managed::NewString(kBusyKey), nullptr, true);
        HideScreen();
        return;
    }
    if (Managed::GetStringLength(code) != kCodeLength)
    {
        HideScreen();
        return;
    }
    // Subscribed before the request, so an outcome raised during the call is not missed.
    SubscribeOutcome(true);
    state = 1;
    if (UiManager* manager = UiManager::get_Current())
        manager->RedeemCode(Managed::NewString(Upper(code).c_str()));
    HideScreen();
}

void CodeEntryScreen::OnCheckResult(int32_t result)
{
    state = 2;
    // This turns one mark on and leaves the other alone; OnBackspace and HideScreen clear both.
    ScreenUtil::SetActive(result == 1 ? validMark : invalidMark, true);
}

void CodeEntryScreen::OnRedeemFailed(int32_t result)
{
    SubscribeOutcome(false);
    state = 2;
    ShowMessage(Managed::NewString(RefusalKey(result)), nullptr, true);
    HideScreen();
}

// Shows the granted item with the picture of the first display entry of that kind, or without a
// picture if none matches.
void CodeEntryScreen::OnRedeemed(int32_t kind)
{
    SubscribeOutcome(false);
    state = 2;
    // No item came with the answer (item kinds are the shop's ids from 0): no message.
    if (kind < 0)
    {
        HideScreen();
        return;
    }
    CodeRewardPicture* shown = nullptr;
    for (int32_t i = 0; i < rewardDisplays->get_Count() && shown == nullptr; ++i)
        if (CodeRewardPicture* entry = rewardDisplays->get_Item(i); entry != nullptr && entry->itemKind == kind)
            shown = entry;
    const int32_t n = UiManager::GetItemCount(kind);
    std::string key = kSingleItemKey;
    if (n > 1)
    {
        // A count of 3 turns the key into "x 3"; a count of 1 or less keeps the single item key.
        key = kCountPattern;
        key.replace(key.find("{0}"), 3, std::to_string(n));
    }
    // No close handler here, unlike the failure messages, so closing this one does not bring the
    // screen back through OnMessageClosed.
    ShowMessage(Managed::NewString(key.c_str()), shown != nullptr ? shown->picture : nullptr, false);
    HideScreen();
}

void CodeEntryScreen::OnRedeemError()
{
    SubscribeOutcome(false);
    state = 2;
    ShowMessage(Managed::NewString(kErrorKey), nullptr, true);
    HideScreen();
}

// Replaces the current popup with a new one in front of the tagged camera, or at the origin
// without a camera. A null picture ends the work after the text.
void CodeEntryScreen::ShowMessage(System::String* key, GameObject* picture, bool withClose)
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    const Vector3 position = ZozezEngine::IsAlive(camera) ? camera->get_transform()->get_position() +
                                                                camera->get_transform()->get_forward() * kMessageDistance
                                                          : Vector3();
    if (ZozezEngine::IsAlive(messagePopup))
        ZozezEngine::Object::Destroy(messagePopup);
    // Cleared at once, so the return for a missing prefab leaves no reference to the destroyed
    // popup.
    messagePopup = nullptr;
    if (!ZozezEngine::IsAlive(messagePrefab))
        return;
    messagePopup = ZozezEngine::Object::Instantiate(messagePrefab, position, ZozezEngine::Quaternion::get_identity());
    messagePopup->SetActive(true);
    if (auto* panel = messagePopup->GetComponent<MessagePanel>(); ZozezEngine::IsAlive(panel))
    {
        panel->SetText(key);
        if (withClose)
            panel->add_Closed(CloseHandler(this));
    }
    if (!ZozezEngine::IsAlive(picture))
        return;
    if (ZozezEngine::Transform* anchor = ScreenUtil::Child(messagePopup, kPictureAnchor))
    {
        Vector3 p = anchor->get_position();
        p.y = 2.5F;
        anchor->set_position(p);
    }
    GameObject* copy = ZozezEngine::Object::Instantiate(picture, position, ZozezEngine::Quaternion::get_identity());
    // As a child of the popup, the copy is hidden and destroyed together with it.
    copy->get_transform()->set_parent(messagePopup->get_transform());
    copy->SetActive(true);
    Vector3 p = copy->get_transform()->get_position();
    p.y = -1.0F;
    copy->get_transform()->set_position(p);
}

void CodeEntryScreen::HideScreen()
{
    ScreenUtil::SetActive(validMark, false);
    ScreenUtil::SetActive(invalidMark, false);
    // Deactivating runs OnDisable, which drops the check handler; the outcome handlers stay on the
    // hub.
    get_gameObject()->SetActive(false);
}

void CodeEntryScreen::OnMessageClosed()
{
    // The popup is hidden here, not destroyed; the next ShowMessage destroys it.
    ScreenUtil::SetActive(messagePopup, false);
    get_gameObject()->SetActive(true);
}
