#pragma once
// The screens' test scripts, registered into the test assembly by every screen fixture.

#include "game/core/GameEvents.h"
#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <vector>

namespace Managed
{
struct Image;
}

// Starts the headless player with every screen test's scripts; idempotent.
void StartScreensTestPlayer();

namespace ScreenTests
{
void RegisterScreenTestScripts(Managed::Image* image);
} // namespace ScreenTests

// Starts the test player once for the whole binary, with every screen test script.
void StartScreensTestPlayer();

namespace ScreenTests
{

// What the listeners heard, in order.
std::vector<std::string>& Heard();

// Records flagged game events as "flagged <code> <on|off>" and game events as "event <code>".
class EventListener : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EventListener, ZozezEngine::MonoBehaviour);

public:
    void OnFlagged(FlaggedGameEvent e);
    ZZ_METHOD(OnFlagged);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);
    // Parameterless callbacks: "action <name>".
    void OnPrimary() { Heard().push_back("action primary"); }
    ZZ_METHOD(OnPrimary);
    void OnSecondary() { Heard().push_back("action secondary"); }
    ZZ_METHOD(OnSecondary);
    // Whether this object is active when a callback arrives: "active <object> <true|false>".
    void OnActiveState();
    ZZ_METHOD(OnActiveState);
    // A press handed on by a button target binder: "pressed <object>".
    void OnButtonPressed() { Heard().push_back("pressed " + ObjectName()); }
    ZZ_METHOD(OnButtonPressed);
    // A page change: "page <old> <new>".
    void OnPageChanged(int32_t from, int32_t to)
    {
        Heard().push_back("page " + std::to_string(from) + " " + std::to_string(to));
    }
    ZZ_METHOD(OnPageChanged);
    // A completion with a result: "done <true|false>".
    void OnDone(bool result) { Heard().push_back(result ? "done true" : "done false"); }
    ZZ_METHOD(OnDone);
    // A bool value told to this object: "value <object> <true|false>".
    void OnValue(bool value) { Heard().push_back("value " + ObjectName() + (value ? " true" : " false")); }
    ZZ_METHOD(OnValue);
    // A chosen item: "item <name> <title> <count>".
    void OnItemChosen(System::String* name, System::String* title, int32_t count);
    ZZ_METHOD(OnItemChosen);
    // The same with other parameters: "name <name>", "title <name> <title>",
    // "detail <name> <title> <detail> <count>" and "five <a> <b> <c> <d> <e>".
    void OnItemName(System::String* name);
    ZZ_METHOD(OnItemName);
    void OnItemTitle(System::String* name, System::String* title);
    ZZ_METHOD(OnItemTitle);
    void OnItemDetail(System::String* name, System::String* title, System::String* detail, int32_t count);
    ZZ_METHOD(OnItemDetail);
    void OnItemFive(System::String* a, System::String* b, System::String* c, int32_t d, int32_t e);
    ZZ_METHOD(OnItemFive);
    // An int code of the hub: "code <value>".
    void OnGameEventCode(int32_t code) { Heard().push_back("code " + std::to_string(code)); }
    ZZ_METHOD(OnGameEventCode);
    // A level timer object's own display step: "timer update".
    void UpdateTimerDisplay() { Heard().push_back("timer update"); }
    ZZ_METHOD(UpdateTimerDisplay);
    // Opened as a hub dialog: "open <page>" ("open " without a page).
    void Open(PanelCallback*, System::String* page)
    {
        Heard().push_back("open " + (page != nullptr ? Managed::ToUtf8(page) : std::string()));
    }
    ZZ_METHOD(Open);
    // A label's refresh message: "refresh".
    void Refresh() { Heard().push_back("refresh"); }
    ZZ_METHOD(Refresh);
    // A companion reward answer: stored ("reward <answer>"), or only heard ("ignored <answer>").
    void OnRewardData(System::String* answer);
    ZZ_METHOD(OnRewardData);
    void OnIgnoredAnswer(System::String* answer);
    ZZ_METHOD(OnIgnoredAnswer);

private:
    std::string ObjectName();
};
} // namespace ScreenTests
