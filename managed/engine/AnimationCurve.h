#pragma once
// ZozezEngine.AnimationCurve: a script's keyframed float curve. Its first field holds the
// engine's native curve, made by Init (from the constructor) and freed by Cleanup (from the
// finaliser); script fields of this type serialize as that native value. Key edits, wrap
// modes and evaluation go to the engine; a curve without its native curve raises
// NullReferenceException "GetRef". Main thread; the finaliser on the finaliser thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/Keyframe.h"
#include "managed/engine/ManagedBase.h"

template <class T> class AnimationCurveTpl;

namespace ZozezEngine
{
class AnimationCurve : public System::Object
{
    ZZ_CLASS_EX(AnimationCurve, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    void Ctor() { Init(nullptr); }
    ZZ_CONSTRUCTOR(Ctor);
    void CtorKeys(Managed::Array<Keyframe>* keys) { Init(keys); }
    ZZ_METHOD_NAMED(".ctor", CtorKeys);
    static AnimationCurve* New(Managed::Array<Keyframe>* keys = nullptr);
    void Init(Managed::Array<Keyframe>* keys);
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);
    AnimationCurveTpl<float>* GetNative() const { return static_cast<AnimationCurveTpl<float>*>(m_Ptr); }

    float Evaluate(float time);
    ZZ_METHOD(Evaluate);
    Managed::Array<Keyframe>* get_keys();
    ZZ_METHOD(get_keys);
    void set_keys(Managed::Array<Keyframe>* keys);
    ZZ_METHOD(set_keys);
    int32_t AddKey(float time, float value);
    ZZ_METHOD_SIG(AddKey, int32_t(float, float));
    int32_t AddKey(Keyframe key) { return INTERNAL_CALL_AddKey_Internal(this, key); }
    ZZ_METHOD_SIG(AddKey, int32_t(Keyframe));
    static int32_t INTERNAL_CALL_AddKey_Internal(AnimationCurve* self, Keyframe& key);
    ZZ_METHOD(INTERNAL_CALL_AddKey_Internal);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    int32_t MoveKey(int32_t index, Keyframe key) { return INTERNAL_CALL_MoveKey(this, index, key); }
    ZZ_METHOD(MoveKey);
    static int32_t INTERNAL_CALL_MoveKey(AnimationCurve* self, int32_t index, Keyframe& key);
    ZZ_METHOD(INTERNAL_CALL_MoveKey);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void RemoveKey(int32_t index);
    ZZ_METHOD(RemoveKey);
    Keyframe get_Item(int32_t index) { return GetKey_Internal(index); }
    ZZ_METHOD(get_Item);
    Keyframe GetKey_Internal(int32_t index);
    ZZ_METHOD(GetKey_Internal);
    int32_t get_length();
    ZZ_METHOD(get_length);
    void SmoothTangents(int32_t index, float weight);
    ZZ_METHOD(SmoothTangents);
    WrapMode get_preWrapMode();
    ZZ_METHOD(get_preWrapMode);
    void set_preWrapMode(WrapMode mode);
    ZZ_METHOD(set_preWrapMode);
    WrapMode get_postWrapMode();
    ZZ_METHOD(get_postWrapMode);
    void set_postWrapMode(WrapMode mode);
    ZZ_METHOD(set_postWrapMode);

    // Two keys joined by the straight line (outer tangents 0).
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    ZZ_METHOD(Linear);
    // Two keys with all tangents 0.
    static AnimationCurve* EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    ZZ_METHOD(EaseInOut);

    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine
