#pragma once
// One ordinary log line from the game's scripts, through the engine's script log call.
// Main thread.

#include <string>

void GameLog(const std::string& text);
