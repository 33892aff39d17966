#pragma once
// The props course, shared by the level tests and the level props benchmark: a level source
// with one of each physics prop (copies of them for the benchmark) and crates scattered
// over a flat ground, the live prefab stand-ins its prefab table names (built far below the
// level, with or without the props' scripts), and its build through the level compiler and
// the level builder. Main thread; the player must have started with the game's assembly.

#include "managed/engine/GameObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PropsCourse
{
struct Options
{
    int copies = 1;         // sets of the ten props, each set 60 units further along x
    int crates = 10;        // loose crates, spread over the sets
    bool withScripts = true; // false: the same objects and bodies without the props' scripts
};

// The level source text.
std::string Source(const Options& options);

// Compiles and builds the course; its objects' instance ids (destroy them after use), or an
// empty list with error set.
std::vector<int32_t> Build(const Options& options, std::string& error);

// Destroys what Build made.
void Destroy(const std::vector<int32_t>& made);

// A hash of the positions and rotations of the rigid bodies under the course's objects, in
// the order of the objects' names and then of the hierarchy.
uint64_t TransformHash(const std::vector<int32_t>& made);
} // namespace PropsCourse
