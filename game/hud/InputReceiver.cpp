/*
 * Calls the most derived override of a receiver's operation through the managed runtime, since the
 * base's bodies are plain C++ functions that C++ itself can't dispatch. A Send or Run helper packs
 * the arguments and names a slot; the slot picks a method from a table built once per class and
 * kept from then on. The two upward walks recurse through the parent receivers first, so the
 * topmost one acts before those below it.
 */
#include "game/hud/InputReceiver.h"

#include "foundation/Allocator/StaticArena.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"

#include <array>
#include <memory_resource>
#include <unordered_map>

namespace
{
// The order must match kReceiverSlotNames: the assert below compares the counts alone, so two
// swapped entries would compile and call the wrong method with the wrong arguments.
enum ReceiverSlot
{
    kSlotInputEvent,
    kSlotActivate,
    kSlotReleased,
    kSlotAwake,
    kSlotFrame,
    kSlotSetListener,
    kSlotCount,
};

struct SlotName
{
    const char* name;
    int argumentCount;
};
constexpr SlotName kReceiverSlotNames[] = {
    {"OnInputEvent", 2}, {"Activate", 0}, {"OnReleased", 0}, {"OnAwake", 0}, {"OnFrame", 0}, {"SetListener", 1},
};
static_assert(sizeof(kReceiverSlotNames) / sizeof(kReceiverSlotNames[0]) == kSlotCount, "one name per slot");

using ReceiverSlots = std::array<const Managed::Method*, kSlotCount>;

// Class metadata lives for the process, so it keys the table safely. Null: the base's empty body.
// The tables live in storage of their own, so a class first given input during a run takes
// nothing from the heap.
const ReceiverSlots& OverridesOf(Managed::Class* klass)
{
    static StaticArena<8 * 1024> arena;
    static std::pmr::unordered_map<Managed::Class*, ReceiverSlots> tables{64, arena.Resource()};
    const auto found = tables.find(klass);
    if (found != tables.end())
        return found->second;
    Managed::Class* base = Managed::ClassOf<InputReceiver>();
    ReceiverSlots table{};
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const Managed::Method* declared =
            Managed::FindMethod(base, kReceiverSlotNames[slot].name, kReceiverSlotNames[slot].argumentCount,
                                Managed::kMethodFilterNoBaseClasses);
        const Managed::Method* actual = declared != nullptr ? Managed::GetVirtualMethod(klass, declared) : nullptr;
        // Getting the base's own method back means the class has no override; null is stored so
        // that RunSlot skips the managed call altogether.
        table[slot] = actual != nullptr && actual != declared ? actual : nullptr;
    }
    return tables.emplace(klass, table).first->second;
}

void RunSlot(InputReceiver* receiver, int slot, void** args)
{
    // Checked before the table lookup, so a null receiver raises even for an operation that no
    // class overrides.
    if (receiver == nullptr)
        Managed::RaiseNullReference();
    if (const Managed::Method* method = OverridesOf(Managed::GetObjectClass(receiver))[slot])
        Managed::InvokeThrowing(method, receiver, args);
}
} // namespace

void InputReceiver::SendInputEvent(InputReceiver* receiver, int32_t kind, ZozezEngine::Vector3 position)
{
    // Value arguments are passed by their address, here that of the by-value parameters, which
    // live until the call returns; RunSetListener passes its object reference directly.
    void* args[] = {&kind, &position};
    RunSlot(receiver, kSlotInputEvent, args);
}

void InputReceiver::RunActivate(InputReceiver* receiver)
{
    RunSlot(receiver, kSlotActivate, nullptr);
}

void InputReceiver::RunReleased(InputReceiver* receiver)
{
    RunSlot(receiver, kSlotReleased, nullptr);
}

void InputReceiver::RunAwakeHook(InputReceiver* receiver)
{
    RunSlot(receiver, kSlotAwake, nullptr);
}

void InputReceiver::RunFrameHook(InputReceiver* receiver)
{
    RunSlot(receiver, kSlotFrame, nullptr);
}

void InputReceiver::RunSetListener(InputReceiver* receiver, System::Object* listener)
{
    void* args[] = {listener};
    RunSlot(receiver, kSlotSetListener, args);
}

// Looks at the immediate parent object alone, so a parent without a receiver ends the upward walks
// even when a receiver sits higher up.
InputReceiver* InputReceiver::ParentReceiver()
{
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    if (!ZozezEngine::IsAlive(parent))
        return nullptr;
    InputReceiver* receiver = parent->get_gameObject()->GetComponent<InputReceiver>();
    return ZozezEngine::IsAlive(receiver) ? receiver : nullptr;
}

void InputReceiver::RefreshUpwards()
{
    if (InputReceiver* parent = ParentReceiver())
        parent->RefreshUpwards();
    RunActivate(this);
}

void InputReceiver::ReleaseUpwards()
{
    if (InputReceiver* parent = ParentReceiver())
        parent->ReleaseUpwards();
    RunReleased(this);
}
