#include "managed/engine/Random.h"

#include "managed/engine/calls/RandomCalls.h"

namespace ZozezEngine
{
void Random::set_seed(int32_t value)
{
    Calls::Random_set_seed(value);
}

float Random::get_value()
{
    return Calls::Random_get_value();
}

float Random::Range(float min, float max)
{
    return Calls::Random_Range(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return Calls::Random_RandomRangeInt(min, max);
}

Vector2 Random::get_insideUnitCircle()
{
    Vector2 result{};
    GetRandomUnitCircle(result);
    return result;
}

void Random::GetRandomUnitCircle(Vector2& output)
{
    Calls::Random_GetRandomUnitCircle(&output);
}
} // namespace ZozezEngine
