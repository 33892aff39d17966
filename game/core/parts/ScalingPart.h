#pragma once
// ScalingPart: a switch that stretches one child along its local x axis: on, the child grows
// to three times its length within a fraction of a second and the mesh effect runs; off, it
// shrinks to 0.001 and the effect stops. While building, arm indicators show the neighbours
// it joins. Main thread.

#include "game/core/contraption/ContraptionPart.h"

class MeshEffect;

class ScalingPart : public ContraptionPart
{
    ZZ_CLASS(ScalingPart, ContraptionPart);

public:
    static constexpr float kExtendedScale = 3.0F;
    // Never 0: a zero scale would make the child's matrix singular.
    static constexpr float kRetractedScale = 0.001F;
    static constexpr float kFollowRate = 30.0F;

    ZZ_FIELD(bool, extended);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator0);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator1);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator2);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator3);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator4);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator5);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator6);
    ZZ_FIELD(ZozezEngine::GameObject*, armIndicator7);
    ZZ_FIELD(MeshEffect*, meshEffect);
    ZZ_FIELD(ZozezEngine::GameObject*, scalingChild);
    ZZ_FIELD(float, targetScale);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    int32_t GetRotationToward(int32_t code) { return code >= 1 && code <= 3 ? code : 0; }
    ZZ_METHOD(GetRotationToward);
    void OrientationHook();
    ZZ_METHOD(OrientationHook);
    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return extended; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return false; }
    ZZ_METHOD(IsPowered);
    int32_t GetFacing() { return 0; }
    ZZ_METHOD(GetFacing);
    // It never holds another part.
    bool CanHoldPart() { return false; }
    ZZ_METHOD(CanHoldPart);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void Update();
    ZZ_METHOD(Update);

private:
    ZozezEngine::GameObject* Indicator(int32_t index);
    void SetIndicator(int32_t index, ZozezEngine::GameObject* value);
};
