#pragma once
// SurfaceSource: the ground surface of one game object in a data source text (a scene or
// asset file of data/, `{"objects": [...]}`), read and written back in place. Only the
// surface's "nodes" array is rewritten; every other byte of the text stays as it was. The
// surface is the first MonoBehaviour component of the named game object (children searched
// too) whose fields hold "nodes" and "boundary". One thread.

#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

struct SurfaceSourceNode
{
    ZozezEngine::Vector2 position;
    int32_t textureIndex = 0;
    float extra = 0.0F;
};

struct SurfaceSourceRecord
{
    std::vector<SurfaceSourceNode> nodes;
    ZozezEngine::Rect boundary;
    bool closed = false;
    // Entries of the surface's "textures" array.
    int32_t textureCount = 0;
};

// False with a message naming what is missing or malformed.
bool ReadSurfaceSource(const std::string& text, const std::string& objectName, SurfaceSourceRecord& record,
                       std::string& error);
// The text with the surface's nodes replaced by these, one node per line.
bool WriteSurfaceNodes(const std::string& text, const std::string& objectName,
                       const std::vector<SurfaceSourceNode>& nodes, std::string& result, std::string& error);
// A float as the shortest text that reads back to the same value.
std::string FormatSourceFloat(float value);
