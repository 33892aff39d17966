#pragma once
// A seeded random stream of input as the player's touch script takes it: taps, quick
// repeated taps on one place, drags (some leaving the screen, some cancelled), two fingers
// at once and presses of the back key, with idle frames between them. A share of the
// positions falls near given places (the buttons of the screens) so the stream gets past
// the first screen; the rest anywhere on the screen outside the areas to avoid. Every touch that begins ends (or is
// cancelled) and every key that goes down comes up within the frames. The same seed gives
// the same text on every host.

#include <cstdint>
#include <string>
#include <vector>

struct RandomInputPlace
{
    float x, y; // screen pixels from the top-left
};

// A screen area no touch of the stream lands in (pixels from the top-left).
struct RandomInputArea
{
    float left, top, right, bottom;
};

struct RandomInputOptions
{
    uint32_t seed = 1;
    int frames = 1200;
    float width = 1024.0F;
    float height = 768.0F;
    std::vector<RandomInputPlace> places;
    std::vector<RandomInputArea> avoid;
};

// The touch script's text: one event a line, in frame order.
std::string RandomTouchScript(const RandomInputOptions& options);
