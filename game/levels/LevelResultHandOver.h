#pragma once
// The level's completion objective and extra objectives are handed to the result screen by
// the level manager when it opens the screen, before the screen's first frame. The screens
// know both sides and install the step when their classes are registered; with none
// installed the screen finds them itself. Main thread.

#include <functional>

class LevelManager;
namespace ZozezEngine
{
class GameObject;
}

using LevelResultHandOver = std::function<void(LevelManager* level, ZozezEngine::GameObject* screen)>;

// Installs the step used from now on; returns the previous one.
LevelResultHandOver InstallLevelResultHandOver(LevelResultHandOver handOver);
const LevelResultHandOver& GetLevelResultHandOver();
