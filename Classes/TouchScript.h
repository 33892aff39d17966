#pragma once
// The player's touch script: timed touches and keys replayed through the headless host,
// so tests drive screens as a finger would. One event a line, '#' starts a comment:
//   <frame> touch <finger> <phase> <x> <y>   phase: began, moved, stationary, ended,
//                                           cancelled (or 0 to 4); x, y in screen
//                                           pixels from the top-left corner
//   <frame> key <code> <down|up>            an engine key code (27 back, 13 Return, ...)
//   <frame> wheel <x> <y>                   a mouse wheel scroll in notches (y positive
//                                           away from the user)
// An event of frame F is handed to the host once F frames have run (0: before the
// first frame step), so the scripts see it in the next frame. Main thread.

#include <cstdint>
#include <string>
#include <vector>

namespace UIKit
{
class HeadlessHost;
}

struct ScriptedInput
{
    enum class Kind
    {
        kTouch,
        kKey,
        kWheel,
    };
    int64_t frame = 0;
    Kind kind = Kind::kTouch;
    uint64_t finger = 0;
    int32_t phase = 0;
    float x = 0.0F;
    float y = 0.0F;
    int32_t keyCode = 0;
    bool keyDown = false;
};

// A script is at most this long, and each of its lines.
constexpr int64_t kTouchScriptMaxBytes = 16 << 20;
constexpr size_t kTouchScriptMaxLineBytes = 4096;

// Reads a script's text; false with a message naming the line at the first bad one
// (the list is then incomplete). Events are kept in frame order, stable within a frame.
bool ParseTouchScript(const std::string& text, std::vector<ScriptedInput>& events, std::string& error);
// Reads the file line by line and parses it; false with a message when it is not a regular
// file, is longer than the limits allow or cannot be read (nothing past the limit is read).
bool LoadTouchScript(const std::string& path, std::vector<ScriptedInput>& events, std::string& error);

// Hands the events of that frame to the host; pixel positions become points by the
// screen scale. Keys without a name in the engine's key table are skipped with a line.
void InjectScriptedInput(UIKit::HeadlessHost& host, const std::vector<ScriptedInput>& events, int64_t frame,
                         float screenScale);
