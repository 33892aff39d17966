#pragma once
// The news panel's test fixtures, made here: pictures, atlas descriptions, font files, items
// and configurations.

#include "game/meshes/news/NewsPanel.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/RecordingGfxDevice.h"

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace Managed
{
struct Image;
}

namespace NewsFixtures
{
// The news tests' scripts, registered at the test player's start (same for every fixture).
void RegisterNewsTestScripts(Managed::Image* image);

inline std::vector<uint8_t> Picture(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0xC0);
    std::vector<uint8_t> png;
    ConvertImageToPNGBuffer(ImageReference(width, height, width * 4, RGBA32, pixels.data()), png);
    return png;
}

inline void BigEndian(std::string& out, int64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A font description: magic, a skipped chunk, then one FONT chunk of that version with the
// digits 0 to 9 (8 wide, 12 high, baseline 10) at codes 0x10030.. in version 2.
inline std::string FontFile(int version, const char* magic = "QF4N")
{
    std::string body;
    BigEndian(body, version, 2);
    BigEndian(body, 4, 2);
    body += "Test";
    BigEndian(body, 0, 2);
    BigEndian(body, 1, 2); // spacing
    BigEndian(body, 10, 2);
    for (int d = 0; d < 10; ++d)
    {
        BigEndian(body, (version == 2 ? 0x10000 : 0) + '0' + d, version == 2 ? 4 : 2);
        for (int v : {d * 8, 0, 8, 12, 10})
            BigEndian(body, v, 2);
    }
    std::string file = magic;
    BigEndian(file, 0, 4);
    file += "SKIP";
    BigEndian(file, 3, 4);
    file += "xyz";
    file += "FONT";
    BigEndian(file, static_cast<int64_t>(body.size()), 4);
    return file + body;
}

// Format B: every frame named with its rectangle and pivot.
inline std::string AtlasB(const std::vector<std::tuple<std::string, int, int, int, int, std::string>>& frames)
{
    std::string text = "{\"meta\": {\"app\": \"TexturePacker 4\"}, \"frames\": [";
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& [name, x, y, w, h, pivot] = frames[i];
        text += (i ? ", " : "") + std::string("{\"name\": \"") + name + "\", \"frame\": {\"x\": " + std::to_string(x) +
                ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
                "}" + (pivot.empty() ? "" : ", \"pivot\": " + pivot) + "}";
    }
    return text + "]}";
}

// The panel's pictures: background 200 x 100 with its pivot at its top left, a tab
// sticking out left of the panel, the badge, dots, overlays and 40 x 40 app pictures.
inline std::string PanelAtlas()
{
    std::vector<std::tuple<std::string, int, int, int, int, std::string>> frames = {
        {"bg", 0, 0, 200, 100, "{\"x\": 0, \"y\": 0}"},
        {"tab", 0, 100, 20, 40, "{\"x\": 20, \"y\": -30}"},
        {"badge", 20, 100, 16, 16, "{\"x\": 24, \"y\": -20}"},
        {"dot", 40, 100, 8, 8, "{\"x\": 0, \"y\": -90}"},
        {"cdot", 48, 100, 8, 8, "{\"x\": 0, \"y\": -90}"},
        {"lock", 60, 100, 40, 40, ""},
        {"old", 100, 100, 40, 40, ""},
        {"deco1", 140, 100, 4, 4, "{\"x\": 10, \"y\": 0}"},
    };
    for (const char* app : {"appA", "appB"})
        for (const char* look : {"_new", "_get", "_old"})
            frames.emplace_back(std::string(app) + look, 140, 140, 40, 40, "");
    return AtlasB(frames);
}

inline std::string Item(const std::string& app, const std::string& scheme, const std::string& storeId,
                        const std::string& older = "")
{
    return "{\"id\": \"" + app + "\", \"installedImage\": \"" + app + "_new\", \"olderImage\": \"" +
           (older.empty() ? app + "_old" : older) + "\", \"notInstalledImage\": \"" + app + "_get\", \"scheme\": \"" +
           scheme + "\", \"variant\": \"v2\", \"storeId\": \"" + storeId + "\", \"clickId\": \"click-" + app + "\"}";
}

inline std::string Config(int columns = 2, int rows = 2, const std::string& dim = "#00000050")
{
    return "{\"columns\": " + std::to_string(columns) + ", \"rowGapFactor\": 1.0, \"rows\": " + std::to_string(rows) +
           ", \"slideEase\": 1.0, \"extraNumber1\": 0.0, \"dimColor\": \"" + dim +
           "\", \"panelHeight\": 0.5, \"panelPlacement\": 1.0, \"background\": \"bg\", \"decorationPrefix\": "
           "\"deco\", \"tab\": \"tab\", \"badge\": \"badge\", \"notInstalledOverlay\": \"lock\", \"olderOverlay\": "
           "\"old\", \"extraText\": \"\", \"dot\": \"dot\", \"currentDot\": \"cdot\", \"dotSpacing\": 2.0, "
           "\"pageSpring\": 8.0, \"extraNumber2\": 0.0}";
}

// The panels drawn after every frame's update, as the player's render pass draws them.
inline std::vector<NewsPanel*>& DrawnPanels()
{
    static std::vector<NewsPanel*> panels;
    return panels;
}

// The recording device the panels draw on, the tests having no window; made on first use and
// kept until DropNewsDevice, since a mesh's buffers belong to the device that made them.
inline std::unique_ptr<ScopedRecordingGfxDevice>& NewsDeviceSlot()
{
    static std::unique_ptr<ScopedRecordingGfxDevice> device;
    return device;
}

inline RecordingGfxDevice& NewsDevice()
{
    std::unique_ptr<ScopedRecordingGfxDevice>& slot = NewsDeviceSlot();
    if (!slot)
        slot = std::make_unique<ScopedRecordingGfxDevice>();
    return slot->Device();
}

// After the test's objects are gone.
inline void DropNewsDevice()
{
    DrawnPanels().clear();
    NewsDeviceSlot().reset();
}

// One frame of `seconds`: the update, then the render message of every live, enabled panel.
inline void RunNewsFrame(double seconds = 0.02)
{
    NewsDevice();
    RunGameFrame(seconds);
    for (NewsPanel* panel : DrawnPanels())
        if (ZozezEngine::IsAlive(panel) && panel->get_isActiveAndEnabled())
            panel->OnRenderObject();
}

// Frames of 20 ms until done() holds; false after that many seconds of real time.
inline bool RunUntil(const std::function<bool()>& done, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        RunNewsFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A touch at a point of the panel (panel units) with the panel where it is drawn now.
inline void TouchPanel(NewsPanel* panel, int phase, float x, float y)
{
    InjectGameTouch(phase, 1, (1024.0F / panel->unitScale + panel->shownPanelOffset + x) * panel->unitScale,
                    y * panel->unitScale + panel->topMargin);
}

inline void Tap(NewsPanel* panel, float x, float y)
{
    TouchPanel(panel, 0, x, y);
    RunNewsFrame();
    TouchPanel(panel, 3, x, y);
    RunNewsFrame();
}

// The ads stand-in serves a news document of one item (appA, store id 100000003), after that
// many appB items (store id 100000004), with its atlas and font (of that version) as the media
// of the "news" placement's ad, of that ad id.
inline void ServeNewsPlacement(AdsTestService& ads, const std::string& adId, int fontVersion, int appBFirst = 0)
{
    ads.ServeMedia("panel.json", "application/json", PanelAtlas());
    const std::vector<uint8_t> png = Picture(256, 256);
    ads.ServeMedia("panel.png", "image/png", std::string(png.begin(), png.end()));
    ads.ServeMedia("font.bin", "application/octet-stream", FontFile(fontVersion));
    const std::vector<uint8_t> fontPng = Picture(128, 16);
    ads.ServeMedia("font.png", "image/png", std::string(fontPng.begin(), fontPng.end()));
    std::string items;
    for (int i = 0; i < appBFirst; ++i)
        items += Item("appB", "zozezracer", "100000004") + ", ";
    items += Item("appA", "zozezpuzzle", "100000003");
    const std::string document = "{\"config\": " + Config() + ", \"items\": [" + items +
                                 "], \"resources\": {\"atlases\": "
                                 "[{\"data\": \"" +
                                 ads.MediaUrl("panel.json") + "\", \"texture\": \"" + ads.MediaUrl("panel.png") +
                                 "\"}], \"fonts\": {\"badge\": {\"data\": \"" + ads.MediaUrl("font.bin") +
                                 "\", \"texture\": \"" + ads.MediaUrl("font.png") + "\"}}}}";
    ads.ServeMedia("news.json", "application/json", document);
    ads.SetAdFor("news", 200,
                 "{\"type\":\"ad\",\"adId\":\"" + adId +
                     "\",\"linkId\":\"l1\",\"adType\":\"banner\","
                     "\"contentType\":\"rich-media\",\"content\":\"" +
                     ads.MediaUrl("news.json") + "\"}");
}
} // namespace NewsFixtures
