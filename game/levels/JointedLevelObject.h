#pragma once
// JointedLevelObject: the base of level props the camera keeps in view while they move: a
// state and an activity level. Its game object carries the GameTags::kJointedObject tag
// (set when it wakes), by which the camera finds it. Becoming active sends
// CameraNoticeEvent with the object as source. Main thread.

#include "managed/engine/MonoBehaviour.h"

class JointedLevelObject : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(JointedLevelObject, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, state);
    // The activity level (a creature's alarm).
    ZZ_FIELD(float, alarm);

    void Ctor() { ZozezEngine::MonoBehaviour::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);

    // False in state 6, and in state 0 while the activity level is below 1.0.
    bool IsActive() { return ActiveFor(state, alarm); }
    ZZ_METHOD(IsActive);
    bool IsInStatesTwoToFive() { return state >= 2 && state <= 5; }
    ZZ_METHOD(IsInStatesTwoToFive);
    static bool ActiveFor(int32_t state, float alarm)
    {
        return state != 6 && (state != 0 || alarm >= 1.0F);
    }

    int32_t get_State() { return state; }
    ZZ_METHOD(get_State);
    void set_State(int32_t value) { Change(value, alarm); }
    ZZ_METHOD(set_State);
    float get_ActivityLevel() { return alarm; }
    ZZ_METHOD(get_ActivityLevel);
    void set_ActivityLevel(float value) { Change(state, value); }
    ZZ_METHOD(set_ActivityLevel);

protected:
    // Sends CameraNoticeEvent when the object was inactive and is active now; for subclasses
    // that change the state and level themselves.
    void NoticeIfActivated(bool wasActive);

private:
    void Change(int32_t newState, float newLevel);
};
