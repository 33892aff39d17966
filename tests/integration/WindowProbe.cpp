// Answers the windowed runs' questions about a window picture (xwd) or a save folder, so that
// a run waits for what it awaits: exit 0 when the answer is yes, 1 when not yet, 2 when the
// question cannot be asked (a missing or unreadable picture counts as not yet, but for the
// level grid, whose going is awaited too: there it cannot be asked). Each answer
// prints what it measured, for the run's message when a wait passes its deadline.
//   window_probe screen <picture> title|groups|levels|build
//   window_probe level-grid <picture>
//   window_probe changed <picture> <before> <x> <y> <least mean difference>
//   window_probe running <picture>
//   window_probe stars <save folder> <level>

#include "tests/integration/SavedProgress.h"
#include "tests/integration/WindowPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTolerance = 24;
constexpr int kHalf = 11;

struct Probe
{
    int x;
    int y;
    int rgb[3];
    const char* what;
};

struct Screen
{
    const char* name;
    std::vector<Probe> probes;
};

// The build view's controls, gone during the run; the play button shows its off look while
// the build is not ready to run (nothing built yet).
const std::vector<Probe> kBuildControls = {{900, 660, {138, 144, 138}, "the play button, off"},
                                           {934, 720, {112, 118, 112}, "the play button's lower edge, off"},
                                           {290, 630, {246, 235, 208}, "the tray"}};

// What each screen shows at a few points of the 1024 x 768 window.
const std::vector<Screen> kScreens = {
    {"title",
     {{470, 540, {59, 164, 64}, "the Play button"},
      {300, 230, {57, 39, 20}, "the title's plate"},
      {512, 40, {106, 161, 224}, "the menu's sky"}}},
    {"groups",
     {{250, 384, {66, 54, 41}, "the first group's button"},
      {470, 540, {176, 206, 217}, "the far hills where Play was"},
      {512, 40, {106, 161, 224}, "the menu's sky"}}},
    {"levels",
     {{190, 215, {48, 150, 55}, "the first level's open button"},
      {365, 230, {87, 95, 112}, "the second level's lock"},
      {70, 710, {222, 178, 35}, "the back button"}}},
    {"build", {kBuildControls[0], kBuildControls[1], kBuildControls[2], {512, 100, {114, 168, 227}, "the sky"}}},
};

bool Near(const uint8_t* pixel, const int* rgb)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - rgb[c]) > kTolerance)
            return false;
    return true;
}

bool ReadWindow(const char* path, Picture& picture)
{
    if (!ReadXwdPicture(path, picture))
    {
        std::printf("no picture in %s\n", path);
        return false;
    }
    if (picture.width != kWidth || picture.height != kHeight)
    {
        std::printf("a picture of %dx%d, not %dx%d\n", picture.width, picture.height, kWidth, kHeight);
        return false;
    }
    return true;
}

int AskScreen(const char* path, const char* name)
{
    const Screen* screen = nullptr;
    for (const Screen& s : kScreens)
        if (std::strcmp(s.name, name) == 0)
            screen = &s;
    if (screen == nullptr)
    {
        std::printf("no screen named %s\n", name);
        return 2;
    }
    Picture picture;
    if (!ReadWindow(path, picture))
        return 1;
    for (const Probe& probe : screen->probes)
    {
        const uint8_t* p = picture.At(probe.x, probe.y);
        if (!Near(p, probe.rgb))
        {
            std::printf("%s: no %s at (%d, %d): %d %d %d\n", name, probe.what, probe.x, probe.y, p[0], p[1], p[2]);
            return 1;
        }
    }
    std::printf("%s shows\n", name);
    return 0;
}

// The level selection at whatever size the window has: the first page's buttons stand on cells
// of a seventh of the width (within 80/1024 of the width and 160/768 of the height), centred,
// the top row a quarter of the height from the top, at a unit of a twentieth of the height.
int AskLevelGrid(const char* path)
{
    // An unreadable picture answers nothing either way: the run also waits for the grid to go.
    Picture picture;
    if (!ReadXwdPicture(path, picture))
    {
        std::printf("no picture in %s\n", path);
        return 2;
    }
    const float w = float(picture.width), h = float(picture.height), unit = h / 20.0F;
    const float cell = std::clamp(w / 7.0F, w * 80.0F / 1024.0F, h * 160.0F / 768.0F);
    const float x0 = (w - 4.0F * cell) * 0.5F, y0 = 0.25F * h;
    const Probe probes[] = {{int(x0 - 0.75F * unit), int(y0 + 0.6F * unit), {48, 150, 55}, "the first level's open button"},
                            {int(x0 + cell), int(y0 + unit), {87, 95, 112}, "the second level's lock"}};
    for (const Probe& probe : probes)
    {
        const uint8_t* p = picture.At(probe.x, probe.y);
        if (!Near(p, probe.rgb))
        {
            std::printf("%dx%d: no %s at (%d, %d): %d %d %d\n", picture.width, picture.height, probe.what, probe.x,
                        probe.y, p[0], p[1], p[2]);
            return 1;
        }
    }
    std::printf("the level grid shows at %dx%d\n", picture.width, picture.height);
    return 0;
}

int AskChanged(const char* path, const char* before, int x, int y, double least)
{
    if (x < kHalf || y < kHalf || x >= kWidth - kHalf || y >= kHeight - kHalf)
    {
        std::printf("(%d, %d) is not inside the window\n", x, y);
        return 2;
    }
    Picture now, then;
    if (!ReadWindow(before, then))
        return 2;
    if (!ReadWindow(path, now))
        return 1;
    const double difference = SquareDifference(now, then, x, y, kHalf);
    std::printf("(%d, %d) differs by %.1f\n", x, y, difference);
    return difference > least ? 0 : 1;
}

// The run: the build view's tray and play button are gone and the contraption is in view.
int AskRunning(const char* path)
{
    Picture picture;
    if (!ReadWindow(path, picture))
        return 1;
    for (const Probe& probe : kBuildControls)
    {
        const uint8_t* p = picture.At(probe.x, probe.y);
        if (Near(p, probe.rgb))
        {
            std::printf("still %s at (%d, %d)\n", probe.what, probe.x, probe.y);
            return 1;
        }
    }
    const ContraptionPixels counts = CountContraptionPixels(picture);
    std::printf("face %d, tyre %d\n", counts.face, counts.tyre);
    return counts.face >= 40 && counts.tyre >= 200 ? 0 : 1;
}

int AskStars(const char* folder, const char* level)
{
    const StoredLevel stored = StoredResult(ReadSavedProgress(folder), level);
    std::printf("%s stars=%d\n", level, stored.stars);
    return stored.stars > 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string question = argc > 1 ? argv[1] : "";
    if (question == "screen" && argc == 4)
        return AskScreen(argv[2], argv[3]);
    if (question == "level-grid" && argc == 3)
        return AskLevelGrid(argv[2]);
    if (question == "changed" && argc == 7)
        return AskChanged(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atof(argv[6]));
    if (question == "running" && argc == 3)
        return AskRunning(argv[2]);
    if (question == "stars" && argc == 4)
        return AskStars(argv[2], argv[3]);
    std::fprintf(stderr, "usage: window_probe screen|level-grid|changed|running|stars ...\n");
    return 2;
}
