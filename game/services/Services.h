#pragma once
// Small game services: the reward-doubling cooldown, the shared coroutine host and the
// event hub's events. Main thread.

#include "game/core/Singleton.h"
#include "game/hud/HudDelegates.h"

// void ()
class ActionHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ActionHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The reward-doubling cooldown: active while its end time (real time since start-up) is
// later than now. Changed is raised with true when it starts and with false in the first
// update after it has run out.
class Cooldown : public Singleton<Cooldown>
{
    ZZ_CLASS(Cooldown, Singleton<Cooldown>);

public:
    ZZ_FIELD(float, endTime);
    ZZ_PRIVATE_FIELD(bool, wasActive);
    ZZ_PRIVATE_FIELD(BoolHandler*, Changed);

    bool get_IsActive();
    ZZ_METHOD(get_IsActive);
    // Active for that many seconds of real time from now.
    void Begin(float seconds);
    ZZ_METHOD(Begin);
    void Update();
    ZZ_METHOD(Update);
    void add_Changed(BoolHandler* h) { HudEvents::Add(Changed, h); }
    ZZ_METHOD(add_Changed);
    void remove_Changed(BoolHandler* h) { HudEvents::Remove(Changed, h); }
    ZZ_METHOD(remove_Changed);
};

// The scene-persistent component on which code without a component of its own starts
// coroutines.
class CoroutineHost : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoroutineHost, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kObjectName = "CoroutineHost";

    ZZ_STATIC_FIELD(CoroutineHost*, instance);

    // The stored live host; else the first loaded one; else a new object named kObjectName
    // carrying one, kept across scene loads.
    static CoroutineHost* get_Instance();
    ZZ_METHOD(get_Instance);
};

// The event hub's events: the int-code screen event (key codes such as 27 for back, an
// item id when an item was bought or granted), an item event (an item kind), an event
// without argument, the inventory event, the check-result event (a result code) and the
// product-list event. Dialogs, products and codes come with the screens.
class EventManager : public Singleton<EventManager>
{
    ZZ_CLASS(EventManager, Singleton<EventManager>);

public:
    ZZ_PRIVATE_FIELD(IntCodeHandler*, ScreenEvent);
    ZZ_PRIVATE_FIELD(IntCodeHandler*, ItemEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, PlainEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, InventoryEvent);
    ZZ_PRIVATE_FIELD(IntCodeHandler*, CheckResultEvent);
    ZZ_PRIVATE_FIELD(ActionHandler*, ProductListEvent);

    void add_ScreenEvent(IntCodeHandler* h) { HudEvents::Add(ScreenEvent, h); }
    ZZ_METHOD(add_ScreenEvent);
    void remove_ScreenEvent(IntCodeHandler* h) { HudEvents::Remove(ScreenEvent, h); }
    ZZ_METHOD(remove_ScreenEvent);
    void RaiseScreenEvent(int32_t code) { HudEvents::Raise(ScreenEvent, code); }
    ZZ_METHOD(RaiseScreenEvent);

    void add_ItemEvent(IntCodeHandler* h) { HudEvents::Add(ItemEvent, h); }
    ZZ_METHOD(add_ItemEvent);
    void remove_ItemEvent(IntCodeHandler* h) { HudEvents::Remove(ItemEvent, h); }
    ZZ_METHOD(remove_ItemEvent);
    void RaiseItemEvent(int32_t kind) { HudEvents::Raise(ItemEvent, kind); }
    ZZ_METHOD(RaiseItemEvent);

    void add_PlainEvent(ActionHandler* h) { HudEvents::Add(PlainEvent, h); }
    ZZ_METHOD(add_PlainEvent);
    void remove_PlainEvent(ActionHandler* h) { HudEvents::Remove(PlainEvent, h); }
    ZZ_METHOD(remove_PlainEvent);
    void RaisePlainEvent() { RaiseAction(PlainEvent); }
    ZZ_METHOD(RaisePlainEvent);

    void add_InventoryEvent(ActionHandler* h) { HudEvents::Add(InventoryEvent, h); }
    ZZ_METHOD(add_InventoryEvent);
    void remove_InventoryEvent(ActionHandler* h) { HudEvents::Remove(InventoryEvent, h); }
    ZZ_METHOD(remove_InventoryEvent);
    void RaiseInventoryEvent() { RaiseAction(InventoryEvent); }
    ZZ_METHOD(RaiseInventoryEvent);

    void add_CheckResultEvent(IntCodeHandler* h) { HudEvents::Add(CheckResultEvent, h); }
    ZZ_METHOD(add_CheckResultEvent);
    void remove_CheckResultEvent(IntCodeHandler* h) { HudEvents::Remove(CheckResultEvent, h); }
    ZZ_METHOD(remove_CheckResultEvent);
    void RaiseCheckResultEvent(int32_t result) { HudEvents::Raise(CheckResultEvent, result); }
    ZZ_METHOD(RaiseCheckResultEvent);

    void add_ProductListEvent(ActionHandler* h) { HudEvents::Add(ProductListEvent, h); }
    ZZ_METHOD(add_ProductListEvent);
    void remove_ProductListEvent(ActionHandler* h) { HudEvents::Remove(ProductListEvent, h); }
    ZZ_METHOD(remove_ProductListEvent);
    void RaiseProductListEvent() { RaiseAction(ProductListEvent); }
    ZZ_METHOD(RaiseProductListEvent);

private:
    static void RaiseAction(ActionHandler* handlers)
    {
        if (handlers != nullptr)
            Managed::InvokeDelegate(handlers, nullptr);
    }
};
