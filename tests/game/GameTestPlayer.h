#pragma once
// The headless player for the game scripts' tests: the engine started from code with the
// managed runtime, the game's assembly and a test assembly, a headless application with
// the game view (so touches injected through the host reach the scripts), the null audio
// sink, the game's camera tags, and frames run through the real player loop on a manual
// clock. Main thread.

#include "managed/engine/AudioClip.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Managed
{
struct Image;
}
namespace ZozezEngine
{
class AudioClip;
class Material;
}

// Starts everything once per process; registerScripts adds the test's script classes to
// the test assembly "GameTests.dll" before the script manager reads the assemblies, or, when
// another fixture started the process, at once.
void StartGameTestPlayer(const std::function<void(Managed::Image*)>& registerScripts);

// One frame of that many seconds of process time: the host's pending events, the touch
// frame, then the player loop.
void RunGameFrame(double seconds = 0.1);

// The end-of-frame step a rendered frame ends with, which the headless frames above leave
// out: coroutines waiting for the end of the frame go on there.
void RunGameEndOfFrame();

// Moves the manual clock on without running a frame (real time reads the clock).
void AdvanceGameClock(double seconds);

// A touch through the headless host, in view points (origin top-left, 1024 x 768 screen);
// phase: 0 began, 1 moved, 3 ended, 4 cancelled. Delivered by the next RunGameFrame.
void InjectGameTouch(int phase, uint64_t finger, float x, float y);

// A hardware key by its engine key name (a static string such as "[-]"), down or up;
// delivered by the next RunGameFrame.
void InjectGameKey(const char* keyName, bool down);
// A mouse wheel scroll of that many notches (positive away from the user) in the next frame.
void InjectGameWheel(float notches);

// A material named name on a fixed-function shader of one white pass with a main texture
// slot (the headless player has no GLSL device).
ZozezEngine::Material* MakePlainMaterial(const char* name);

class GameData;
namespace Managed
{
template <class T> struct Array;
}
namespace ZozezEngine
{
class AudioSource;
}

// Fixture: objects the test made are destroyed after it, with one frame run.
class GameTest : public testing::Test
{
protected:
    void TearDown() override;
    // A new game object, destroyed at the end of the test.
    ZozezEngine::GameObject* Make(const char* name);
    // A silent mono 44.1 kHz clip of that name and length, destroyed at the end of the test.
    ZozezEngine::AudioClip* MakeSilentClip(const char* name, double seconds);
    // A sound list of one source, a silent 0.1 s clip of that name that does not play on waking.
    Managed::Array<ZozezEngine::AudioSource*>* MakeSoundList(const char* name);
    // The game data's four impact sound lists: "light A", "heavy A", "light B", "heavy B".
    void GiveImpactSounds(GameData* data);
    // How many audio sources of the scene have that clip (each played sound is a source).
    static int Played(ZozezEngine::AudioClip* clip);

    std::vector<int32_t> m_Made;
};
