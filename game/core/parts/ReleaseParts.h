#pragma once
// Release and effect switch parts. SwapVisualPart: its rotation picks one of four visuals
// instead of turning it; at the run start it collects the fixed joints that hold it, and its
// first activation destroys them so that it and whatever hangs on it come loose.
// EffectSwitchPart: a switch with an on and an off visual and a mesh effect that is on while
// the switch is; silent, unpowered, and it may sit inside a holder. TrueQueryPart: a plain
// part that counts as a support. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/Attributes.h"

class MeshEffect;

class SwapVisualPart : public ContraptionPart
{
    ZZ_CLASS(SwapVisualPart, ContraptionPart);

public:
    using JointArray = Managed::Array<ZozezEngine::Joint*>;
    using VisualArray = Managed::Array<ZozezEngine::GameObject*>;

    static constexpr int32_t kJointSlots = 32;
    static constexpr int32_t kVisualSlots = 8;

    ZZ_FIELD(bool, released);
    ZZ_PRIVATE_FIELD(JointArray*, joints);
    ZZ_PRIVATE_FIELD(VisualArray*, visuals);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);


    void Awake();
    ZZ_METHOD(Awake);
    int32_t GetFacing() { return rotation % 4; }
    ZZ_METHOD(GetFacing);
    // Stores the rotation and shows its visual; the transform is not turned.
    void SetRotation(int32_t value);
    ZZ_METHOD(SetRotation);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void BeginActivation() { Release(); }
    ZZ_METHOD(BeginActivation);

    void RefreshVisual();
    ZZ_METHOD(RefreshVisual);
    // Once: destroys the collected joints and uncounts the part.
    void Release();
    ZZ_METHOD(Release);

private:
    // The game data's release clip (its asset set's entry), or null when unset or unresolved.
    static ZozezEngine::AudioSource* ReleaseClip();
};

class EffectSwitchPart : public ContraptionPart
{
    ZZ_CLASS(EffectSwitchPart, ContraptionPart);
    // Switches the mesh effect on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&EffectSwitchPart::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(ZozezEngine::GameObject*, onVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, offVisual);
    ZZ_FIELD(bool, switchOn);
    ZZ_PRIVATE_FIELD(MeshEffect*, effect);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);


    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return switchOn; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return false; }
    ZZ_METHOD(IsPowered);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    void RefreshColliderCopies() { BuildColliderCopies(true); }
    ZZ_METHOD(RefreshColliderCopies);
    void BeginActivation() { Flip(); }
    ZZ_METHOD(BeginActivation);

    void Flip();
    ZZ_METHOD(Flip);

private:
    void ShowVisuals();
};

class TrueQueryPart : public ContraptionPart
{
    ZZ_CLASS(TrueQueryPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool IsSupport() { return true; }
    ZZ_METHOD(IsSupport);
};
