#pragma once
// Traces the solid pixels of an RGBA32 block into closed polygon paths: a pixel is solid
// when its alpha is above the alpha tolerance; the solid area is grown by an extrusion
// (city-block distance), outer and hole contours are followed along pixel edges (outer
// paths counter-clockwise, holes clockwise, y up), holes are dropped on request, and
// each path is simplified within the tolerance and rounded to whole pixels. Any thread.

#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

struct OutlineTraceResult
{
    std::vector<std::vector<Vector2f>> paths;
    std::vector<float> areas; // signed: positive outer, negative hole
};

class OutlineTracer
{
public:
    // tolerance < 0 chooses one from the traced area and point count (scaled by factor).
    static void Trace(OutlineTraceResult& result, const uint32_t* pixels, int width, int height, float tolerance,
                      uint8_t alphaTolerance, bool holeDetection, uint32_t extrusion, float factor, int mode);
    static void GetPath(std::vector<Vector2f>& out, const OutlineTraceResult& result, int index);
};

// Keeps the points of a closed path that lie farther than tolerance from the simplified
// outline (Douglas-Peucker over the closed loop); paths of 3 points or fewer are kept.
void SimplifyClosedPath(std::vector<Vector2f>& path, float tolerance);
