#pragma once
// Pictures of the player's frames and windows as RGB rows, read from xwd window dumps, and
// the measures the windowed runs test them by.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A picture as rows of RGB, top row first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// A window dump of xwd (32-bit pixels); false when the file is missing, short or of another depth.
bool ReadXwdPicture(const std::string& path, Picture& picture);

// Mean absolute difference of two pictures' squares of side 2 * half + 1 around a point.
double SquareDifference(const Picture& a, const Picture& b, int x, int y, int half);

// The pilot's face (its warm yellow) and tyre pixels (a neutral near-black, bluer than the
// ground's browns) in the middle half of the picture's height and all but the outer eighths of its
// width, where the follow view keeps the contraption.
struct ContraptionPixels
{
    int face = 0;
    int tyre = 0;
};
ContraptionPixels CountContraptionPixels(const Picture& picture);
