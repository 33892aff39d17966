#pragma once
// Joins the graphics layer (Classes/Zozez, the graphics devices) to the player: the
// engine's device slots, the delegate's display hooks, the game view's engine hooks and
// the settings the rendering interface choice reads. Main thread, once, before launching.

void InstallPlayerGraphics();

#include <cstdint>
#include <string>
#include <vector>

// A frame read back from the back buffer: RGBA8, rows bottom first.
struct ScreenshotImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};
// The render manager's window as an image. A super-size factor of 2 or more renders the
// on-screen cameras again in factor x factor tiles, giving an image that many times larger
// each way; below 2 the back buffer is read as it stands. False when nothing was captured.
bool TakeScreenshot(int32_t superSize, ScreenshotImage& image);

// Rendered frames to read back and write as PNG files into the folder (empty: none).
void SetPlayerScreenshots(const std::string& folder, const std::vector<int64_t>& frames);
// Waits for the screenshots still being written; true when one of the run's could not be.
bool PlayerScreenshotsFailed();
// Writes the next rendered frame as the named PNG file of the screenshot folder (none
// without a folder); a later request before that frame replaces the name.
void RequestNamedScreenshot(const std::string& fileName);
// Whether the coming frame counts as a rendered frame (default): one that does not is
// neither numbered nor captured by the screenshot frames.
void SetPlayerFrameCounted(bool counted);
