#pragma once
// ZozezEngine.AnimationEvent: a script call a clip makes at a time, with its parameters.
// Its first field holds the engine's native event, made by the constructor and freed by the
// finaliser while the event owns it (the ownership flag); the engine hands scripts events
// it does not give away. A missing native event raises NullReferenceException "Animation
// Event is out of scope". Main thread; the finaliser on the finaliser thread.

#include "managed/engine/EngineEnums.h"
#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
class AnimationState;
class Object;

class AnimationEvent : public System::Object
{
    ZZ_CLASS_EX(AnimationEvent, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    ZZ_PRIVATE_FIELD(int32_t, m_OwnsNative);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static AnimationEvent* New();
    void Create();
    ZZ_METHOD(Create);
    void Destroy();
    ZZ_METHOD(Destroy);

    System::String* get_data();
    ZZ_METHOD(get_data);
    void set_data(System::String* value);
    ZZ_METHOD(set_data);
    System::String* get_stringParameter();
    ZZ_METHOD(get_stringParameter);
    void set_stringParameter(System::String* value);
    ZZ_METHOD(set_stringParameter);
    float get_floatParameter();
    ZZ_METHOD(get_floatParameter);
    void set_floatParameter(float value);
    ZZ_METHOD(set_floatParameter);
    int32_t get_intParameter();
    ZZ_METHOD(get_intParameter);
    void set_intParameter(int32_t value);
    ZZ_METHOD(set_intParameter);
    ZozezEngine::Object* get_objectReferenceParameter();
    ZZ_METHOD(get_objectReferenceParameter);
    void set_objectReferenceParameter(ZozezEngine::Object* value);
    ZZ_METHOD(set_objectReferenceParameter);
    System::String* get_functionName();
    ZZ_METHOD(get_functionName);
    void set_functionName(System::String* value);
    ZZ_METHOD(set_functionName);
    float get_time();
    ZZ_METHOD(get_time);
    void set_time(float value);
    ZZ_METHOD(set_time);
    SendMessageOptions get_messageOptions();
    ZZ_METHOD(get_messageOptions);
    void set_messageOptions(SendMessageOptions value);
    ZZ_METHOD(set_messageOptions);
    AnimationState* get_animationState();
    ZZ_METHOD(get_animationState);

    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine

// After the class: the state's header leads back here.
#include "managed/engine/AnimationState.h"
