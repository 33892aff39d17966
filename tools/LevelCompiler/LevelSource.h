#pragma once
// LevelSource: a level's text source (JSON) compiled into the binary level data. The source
// names the level's prefab and asset tables, the node tree with world poses, terrain pieces
// (a closed outline, an edge curve whose nodes name edge entries, colour, texture, collider
// flag, an optional control image) and object descriptions as typed member values, which
// are checked against the settable-member list. The first problem fails the compile with
// "file:line: node <path>: what". One thread.

#include "game/levels/LevelData.h"

#include <string>
#include <vector>

struct LevelSourceResult
{
    bool ok = false;
    std::string error;
    std::string name;
    std::vector<std::string> prefabs; // prefab table, in index order
    std::vector<std::string> assets;  // reference table, in index order
    LevelData data;
};

LevelSourceResult CompileLevelSource(const std::string& text, const std::string& file);

// Compiles the source and writes its binary level data, then reads the bytes back with the
// engine's reader: false (with "file: what" in level.error) unless they equal the source.
bool CompileLevelBytes(const std::string& text, const std::string& file, LevelSourceResult& level,
                       std::vector<uint8_t>& bytes);

// The description lines of one node, as the level builder reads them; used by the compiler
// and its tests.
std::string DescriptionLineFor(int depth, const std::string& kind, const std::string& name, const std::string& value);
