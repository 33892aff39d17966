/*
 * Keeps one hand-over step in a function-local static, created on first use; installing swaps it
 * and returns the old one.
 */
#include "game/levels/LevelResultHandOver.h"

#include <utility>

namespace
{
LevelResultHandOver& HandOver()
{
    static LevelResultHandOver handOver;
    return handOver;
}
} // namespace

LevelResultHandOver InstallLevelResultHandOver(LevelResultHandOver handOver)
{
    return std::exchange(HandOver(), std::move(handOver));
}

const LevelResultHandOver& GetLevelResultHandOver()
{
    return HandOver();
}
