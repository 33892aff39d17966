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

// The joint strengths the game data gives by breaking kind (1,000 doubling to 16,000).
void SetJointStrengths(GameData& data);
// The same, with the time manager on a game clock the benchmark advances itself.
void SetJointStrengthsAndSteppedClock(GameData& data);
// Moves that clock on and lets the time manager read it.
void AdvanceGameClock(double seconds);

// A built contraption of that many frames in rows of ten with the central part first.
Contraption* BuildFrames(int parts);
} // namespace GameBench
