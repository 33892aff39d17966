#pragma once
// Pictures the data builder draws instead of reading an image file (the GUI skin's frames and
// the warning sign), from a description such as
// {"draw": "panel", "size": [12, 12], "fill": [r, g, b, a], "edge": [r, g, b, a], "edgeWidth": 1,
//  "corner": 3}, {"draw": "warning", "size": [32, 32]} or the particles' soft dot
// {"draw": "dot", "size": [32, 32], "colour": [r, g, b, a], "core": 0.2} or a vertical blend
// {"draw": "gradient", "size": [2, 16], "top": [r, g, b, a], "bottom": [r, g, b, a]}. Colours are 0-255 per
// channel. One thread.

#include <cstdint>
#include <string>
#include <vector>

class JsonValue;

struct DrawnImage
{
    int width = 0;
    int height = 0;
    // RGBA, 4 bytes a pixel, rows bottom first (as textures hold them).
    std::vector<uint8_t> pixels;
};

// False with the reason when the description names no known drawing or a bad value.
bool DrawImage(const JsonValue& description, DrawnImage& image, std::string& error);
