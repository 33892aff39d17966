#pragma once
// PartRevealBox: a pop-up's box with two alternative looks (the first-state and
// second-state children, the first optional) that the result screen's pop-ups switch
// between. Build fills the second look's container with three backdrop copies and a
// preview of a part, then opens 2.8 s later (reveal sound, the container's animation, the
// cover's renderer off) and starts the effect's particles 1 s after that, both in scaled
// game time. An opening animation cut short by disabling the box goes on from where it
// stopped once the box is enabled again. Main thread.

#include "game/core/GameBehaviour.h"
#include "managed/engine/Animation.h"

class PartRevealBox : public GameBehaviour
{
    ZZ_CLASS(PartRevealBox, GameBehaviour);

public:
    static constexpr float kOpenDelay = 2.8F;
    static constexpr float kEffectDelay = 3.8F;
    static constexpr float kBackdropDepth = 0.1F;
    static constexpr float kBackdropScale = 3.0F;
    static constexpr float kPartScale = 2.75F;
    static constexpr int32_t kBackdropCopies = 3;

    // The box's own game data (the flow's when not set).
    ZZ_FIELD(GameData*, gameData);
    ZZ_FIELD(ZozezEngine::GameObject*, backdropPrefab);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, firstState, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, secondState, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, container, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, cover, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, effect, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, openPending, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, openDelay, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, effectPending, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, effectDelay, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Animation*, playingAnimation, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, animationTime, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // Finds the two looks and hides both.
    void Awake();
    ZZ_METHOD(Awake);
    // Renderers and colliders of the object and all its descendants on or off.
    static void SetShown(ZozezEngine::GameObject* object, bool shown);
    ZZ_METHOD(SetShown);
    bool HasFirstState() { return ZozezEngine::IsAlive(firstState); }
    ZZ_METHOD(HasFirstState);
    void ShowFirstState();
    ZZ_METHOD(ShowFirstState);
    void ShowSecondState();
    ZZ_METHOD(ShowSecondState);
    void HideAll();
    ZZ_METHOD(HideAll);
    void Build(int32_t partType);
    ZZ_METHOD(Build);
    void Update();
    ZZ_METHOD(Update);
    void OnEnable();
    ZZ_METHOD(OnEnable);

private:
    GameData* Data();
    ZozezEngine::GameObject* Under(const char* path);
    void AddCopy(ZozezEngine::GameObject* copy, ZozezEngine::Vector3 position, float scale);
};
