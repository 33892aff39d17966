#pragma once
// ZozezEngine.ParticleSystem: play state, time, emission and start values, play, stop and
// emit. Play and Stop without an argument include the child systems: the system, then,
// depth first in child order, each child's system; a child without one ends the search
// below it. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Component.h"

namespace ZozezEngine
{
class ParticleSystem : public Component
{
    ZZ_CLASS(ParticleSystem, Component);

public:
    bool get_isPlaying();
    ZZ_METHOD(get_isPlaying);
    void set_time(float value);
    ZZ_METHOD(set_time);
    void set_enableEmission(bool value);
    ZZ_METHOD(set_enableEmission);
    void set_emissionRate(float value);
    ZZ_METHOD(set_emissionRate);
    void set_startSpeed(float value);
    ZZ_METHOD(set_startSpeed);
    void set_startLifetime(float value);
    ZZ_METHOD(set_startLifetime);

    void Play() { Play(true); }
    ZZ_METHOD_SIG(Play, void());
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void Play(bool withChildren);
    ZZ_METHOD_SIG(Play, void(bool));
    ZZ_DEFAULT_VALUE(0, "true");
    void Stop() { Stop(true); }
    ZZ_METHOD_SIG(Stop, void());
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void Stop(bool withChildren);
    ZZ_METHOD_SIG(Stop, void(bool));
    ZZ_DEFAULT_VALUE(0, "true");
    void Emit(int32_t count);
    ZZ_METHOD(Emit);

    void Internal_Play();
    ZZ_METHOD(Internal_Play);
    void Internal_Stop();
    ZZ_METHOD(Internal_Stop);
    static void INTERNAL_CALL_Emit(ParticleSystem* self, int32_t count);
    ZZ_METHOD(INTERNAL_CALL_Emit);
    ZZ_ATTRIBUTE(WrapperlessIcall);

private:
    // Calls play (or stop) on the systems below transform's children, pre-order.
    static void ForEachChildSystem(Component* parent, bool play);
};
} // namespace ZozezEngine
