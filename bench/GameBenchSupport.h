#pragma once
// The game benchmarks' shared start: the engine with scripting, the game's tags, layers and
// layer collisions as the data's managers name them, and a game flow holding game data.

#include <chrono>

class Contraption;
class GameData;

namespace GameBench
{
using Clock = std::chrono::steady_clock;

// Starts everything once per process; setUp then adds what the benchmark needs.
void Start(void (*setUp)(GameData& data) = nullptr);

double Seconds(Clock::time_point begin);

// A built contraption of that many frames in rows of ten with the central part first.
Contraption* BuildFrames(int parts);
} // namespace GameBench
