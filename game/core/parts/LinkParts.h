#pragma once
// Small part families and helpers: LinkPart (a holder that welds the part it holds at the
// run start), SwitchPart (two visuals and a switch state the player flips; the first flip
// reports an achievement), DragPart (raised drag and a scraping loop on the ground),
// PlainPart, CharacterContactAchievement and SideFlags. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class LinkPart : public ContraptionPart
{
    ZZ_CLASS(LinkPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    bool CanHoldPart() { return true; }
    ZZ_METHOD(CanHoldPart);
    bool IsSupport() { return true; }
    ZZ_METHOD(IsSupport);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void RefreshColliderCopies() {}
    ZZ_METHOD(RefreshColliderCopies);

    // Collisions between own and every active collider of the object and its children.
    static void IgnoreCollisions(ZozezEngine::Collider* own, ZozezEngine::Transform* other);
};

class SwitchPart : public ContraptionPart
{
    ZZ_CLASS(SwitchPart, ContraptionPart);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, onVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, offVisual);
    ZZ_FIELD(bool, switchState);
    ZZ_FIELD(bool, reported);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return switchState; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return true; }
    ZZ_METHOD(IsPowered);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    bool HasSupport() { return enclosingPart != nullptr; }
    ZZ_METHOD(HasSupport);
    void RefreshColliderCopies() { BuildColliderCopies(true); }
    ZZ_METHOD(RefreshColliderCopies);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);

private:
    void ShowState();
};

class DragPart : public ContraptionPart
{
    ZZ_CLASS(DragPart, ContraptionPart);

public:
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, dragSound);
    ZZ_FIELD(float, dragVolume);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::AudioSource* get_DragSound() { return dragSound; }
    ZZ_METHOD(get_DragSound);

    bool IsSupport() { return true; }
    ZZ_METHOD(IsSupport);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void Update() { ContraptionPart::UpdateSound(); }
    ZZ_METHOD(Update);
    void UpdateSound();
    ZZ_METHOD(UpdateSound);
};

class PlainPart : public ContraptionPart
{
    ZZ_CLASS(PlainPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
};

// Reports the contact achievement the first time its object meets the character part.
class CharacterContactAchievement : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CharacterContactAchievement, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(bool, contactReported);

    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void OnCollisionExit(ZozezEngine::Collision*) {}
    ZZ_METHOD(OnCollisionExit);
};

// Conversions between grid directions and side flags (left 1, right 2, up 4, down 8).
class SideFlags : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SideFlags, ZozezEngine::MonoBehaviour);

public:
    static int32_t SideFlagToDirection(int32_t flag);
    ZZ_METHOD(SideFlagToDirection);
    static int32_t OppositeSideFlag(int32_t flag);
    ZZ_METHOD(OppositeSideFlag);
    static int32_t DirectionToOppositeSideFlag(int32_t direction);
    ZZ_METHOD(DirectionToOppositeSideFlag);
};
