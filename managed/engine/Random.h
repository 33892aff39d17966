#pragma once
// ZozezEngine.Random: the scripts' view of the engine's one process-wide generator. Every
// member draws from (or reseeds) the shared state that lives with the engine's internal
// calls. Script thread only: the generator has no lock.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
class Random : public System::Object
{
    ZZ_CLASS_EX(Random, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static void set_seed(int32_t value);
    ZZ_METHOD(set_seed);
    // From 0 to 1, both included.
    static float get_value();
    ZZ_METHOD(get_value);
    // Between the bounds, both included.
    static float Range(float min, float max);
    ZZ_METHOD_SIG(Range, float(float, float));
    // From min to max - 1 (max is never returned); min when the bounds are equal.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    ZZ_METHOD_SIG(Range, int32_t(int32_t, int32_t));
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    ZZ_METHOD(RandomRangeInt);
    // A point inside the unit circle.
    static Vector2 get_insideUnitCircle();
    ZZ_METHOD(get_insideUnitCircle);
    static void GetRandomUnitCircle(Vector2& output);
    ZZ_METHOD(GetRandomUnitCircle);
};
} // namespace ZozezEngine
