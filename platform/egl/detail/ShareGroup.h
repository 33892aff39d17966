#pragma once
// Objects shared by contexts made with a share context: here, which drawable layers
// hold storage in the group's renderbuffers. Internal; main thread.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace GLES
{

class DrawableLayer;

struct ShareGroup
{
    std::vector<DrawableLayer*> layers;

    ~ShareGroup();
    DrawableLayer* FindLayer(uint32_t renderbuffer) const;
    void Remove(DrawableLayer* layer) { layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end()); }
};

} // namespace GLES
