#include "managed/engine/Random.h"

namespace ZozezEngine
{
void Random::set_seed(int32_t value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Random::set_seed(System.Int32)")(value);
}

float Random::get_value()
{
    using Fn = float (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Random::get_value()")();
}

float Random::Range(float min, float max)
{
    using Fn = float (*)(float, float);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Random::Range(System.Single,System.Single)")(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    using Fn = int32_t (*)(int32_t, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Random::RandomRangeInt(System.Int32,System.Int32)")(min, max);
}

Vector2 Random::get_insideUnitCircle()
{
    Vector2 result{};
    GetRandomUnitCircle(result);
    return result;
}

void Random::GetRandomUnitCircle(Vector2& output)
{
    using Fn = void (*)(Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Random::GetRandomUnitCircle(ZozezEngine.Vector2&)")(&output);
}
} // namespace ZozezEngine
