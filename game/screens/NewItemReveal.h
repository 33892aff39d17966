#pragma once
// NewItemReveal: on an item of the side drawer's tray, the first time the item is available
// it waits for the drawer to open, brings the item into view and plays its reveal effect,
// remembering in the progress store that it was shown. The item names itself through one of
// two identity components: PartItemData (a part entry of the tray) or PropItemData (a prop,
// whose reveal alternates: a start that finds it shown clears it again). Main thread.

#include "game/hud/RevealEffect.h"
#include "game/screens/DrawerHandle.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Enumerator.h"

// The identity of a tray item that stands for a part entry.
class PartItemData : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PartItemData, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, itemName);
};

// The identity of a tray item that stands for a prop.
class PropItemData : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PropItemData, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, itemName);
};

class NewItemReveal : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NewItemReveal, ZozezEngine::MonoBehaviour);

public:
    // The state key: the item's name + this suffix.
    static constexpr const char* kStateSuffix = "_revealed";
    // The new-item marker child, hidden while the item waits.
    static constexpr const char* kMarkerChild = "NewMarker";
    // The one part entry that counts as available once its named flag is set.
    static constexpr const char* kGiftName = "GiftPart";
    static constexpr float kFocusSeconds = 0.5F;

    ZZ_FIELD(DrawerController*, drawer);
    ZZ_FIELD(RevealEffect*, effect);
    ZZ_FIELD(System::String*, stateKey);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    // Waits for the open drawer, focuses the target, waits, then marks the state shown and
    // plays the effect. Runs on the drawer, so it outlives the item being switched off.
    static Managed::Enumerator Reveal(DrawerController* drawer, ZozezEngine::Transform* target,
                                      System::String* stateKey, RevealEffect* effect);

private:
    // Part entries: available when all levels are open, the name is bought, or it is the gift.
    static bool IsAvailable(System::String* name);
    void HideMarker();
    void StartReveal();
};
