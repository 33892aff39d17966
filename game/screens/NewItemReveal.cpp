/*
 * Decides at start whether a tray item is due for its reveal and, if so, hands the waiting and
 * playing to a coroutine on the drawer. The stored state under stateKey links the two halves:
 * Start reads it, and Reveal writes it only after the drawer has been open and focused. An item
 * whose drawer was not opened is therefore still due at its next start. Parts and props read the
 * same state differently, parts staying quiet once shown and props starting over.
 */
#include "game/screens/NewItemReveal.h"

#include "game/flow/GameProgress.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/DragButton.h"
#include "game/screens/DrawerHandle.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

namespace
{
void EnsureNamedFlag(System::String* name)
{
    if (!GameProgress::GetNamedFlag(name))
        GameProgress::SetNamedFlag(name, true);
}

bool IsOpen(DrawerController* drawer)
{
    return ZozezEngine::IsAlive(drawer) && drawer->get_IsOpen();
}
} // namespace

void NewItemReveal::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    stateKey = Managed::NewString("");
}

// The part identity is tried first, so an item with both components is handled as a part. An item
// with neither, or with a null name, gets no state key and no reveal.
void NewItemReveal::Start()
{
    drawer = ScreenUtil::FindInScene<DrawerController>();
    if (!ZozezEngine::IsAlive(effect))
        effect = get_gameObject()->GetComponentInChildren<RevealEffect>();
    System::String* name = nullptr;
    if (auto* part = get_gameObject()->GetComponent<PartItemData>(); ZozezEngine::IsAlive(part) && part->itemName != nullptr)
    {
        name = part->itemName;
        EnsureNamedFlag(name);
        stateKey = Managed::ConcatStrings(name, Managed::NewString(kStateSuffix));
        if (!IsAvailable(name))
        {
            // Clearing the state while the part is unavailable makes the reveal due once it
            // becomes available.
            GameProgress::SetNamedState(stateKey, 0);
            HideMarker();
            return;
        }
        if (GameProgress::GetNamedState(stateKey) != 0)
            return;
        StartReveal();
        return;
    }
    if (auto* prop = get_gameObject()->GetComponent<PropItemData>(); ZozezEngine::IsAlive(prop) && prop->itemName != nullptr)
    {
        name = prop->itemName;
        EnsureNamedFlag(name);
        stateKey = Managed::ConcatStrings(name, Managed::NewString(kStateSuffix));
        if (GameProgress::GetNamedState(stateKey) != 0)
        {
            GameProgress::SetNamedState(stateKey, 0);
            HideMarker();
            return;
        }
        StartReveal();
    }
}

bool NewItemReveal::IsAvailable(System::String* name)
{
    return GameProgress::GetGatedFlag() || GameProgress::IsNameMarked(name) ||
           (Managed::StringEqualsUtf8(name, kGiftName) && GameProgress::GetNamedFlag(name));
}

void NewItemReveal::HideMarker()
{
    ScreenUtil::SetChildActive(get_gameObject(), kMarkerChild, false);
}

void NewItemReveal::StartReveal()
{
    if (!ZozezEngine::IsAlive(drawer))
        return;
    ZozezEngine::Transform* own = get_transform();
    ZozezEngine::Transform* target = own;
    // Without a DragButton of its own the item is brought into view by its parent, if it has one.
    if (!ZozezEngine::IsAlive(get_gameObject()->GetComponent<DragButton>()) && own->get_parent() != nullptr)
        target = own->get_parent();
    // Everything the coroutine needs is passed in, as it is static and may still be waiting when
    // the item is gone; that is also why it tests target and effect again after its waits.
    drawer->StartCoroutine(Reveal(drawer, target, stateKey, effect));
}

Managed::Enumerator NewItemReveal::Reveal(DrawerController* drawer, ZozezEngine::Transform* target,
                                          System::String* stateKey, RevealEffect* effect)
{
    while (!IsOpen(drawer))
        co_yield nullptr;
    if (ZozezEngine::IsAlive(target))
        drawer->FocusOn(target);
    co_yield ZozezEngine::WaitForSeconds::New(kFocusSeconds);
    // The drawer may have closed during the pause. The effect then waits for it to open again,
    // without a second focus, and the state stays unwritten until that moment.
    while (!IsOpen(drawer))
        co_yield nullptr;
    GameProgress::EnsureNamedState(stateKey);
    if (ZozezEngine::IsAlive(effect))
        effect->Play();
}
