// A news panel frame against drawing the same meshes without the panel's logic: an open panel
// of 4 pages x 8 items (4 columns, 2 rows) scrolling between pages, each frame its input,
// animation, easing, culling and tinted draws, against the same quads drawn with one pass each
// at fixed matrices. Draws go to the recording device.

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GameScriptsStart.h"
#include "game/Startup/GameStartupAssembly.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Shader.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Strings.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace
{
// Builds a complete news panel in memory, without loading a document, and times its frames against
// bare mesh draws. Start prepares the engine and a fallback shader, MakeDigitFont assembles a font
// file byte by byte, and MakePanel fills the atlas, images, items and configuration before
// applying them. The benchmark then drives the panel through Animate and OnRenderObject, while the
// baseline draws the panel's own materials and meshes with matrices copied before the loop. Both
// sides therefore share the same objects, and the panel must outlive both closures.
constexpr int kItems = 32;

System::String* S(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

void Start()
{
    StartEngineWithGameScripts();
    static std::once_flag once;
    // The library may call a benchmark function several times, so the shader is set up once per
    // process, and only if the lookup by name finds no living one.
    std::call_once(once,
                   []
                   {
                       if (!ZozezEngine::IsAlive(ZozezEngine::Shader::Find(S("Sprites/Default"))))
                       {
                           auto* shader = static_cast<::Shader*>(
                               Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                           shader->Reset();
                           // A single pass with a constant colour is enough here, because the
                           // draws end in a recording device.
                           shader->SetScript("Shader \"Sprites/Default\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
                           GetScriptMapper()->AddShader("Sprites/Default", shader->GetInstanceID());
                       }
                   });
}

// Appends the low bytes of the value, highest first: 300 in two bytes becomes 0x01 0x2C, and 10 in
// four becomes 0 0 0 10. Bits above the requested width are dropped.
void BigEndian(std::string& out, int32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The document's font as its load parses it: one version 1 chunk with the digits, 8 x 12 each,
// baseline 10. None of the items' apps is installed, so the count badge needs it.
NewsFont* MakeDigitFont()
{
    std::string chunk;
    for (int value : {1, 0, 0, 1, 10})
        BigEndian(chunk, value, 2); // version, no name, skipped, spacing, glyph count
    // Each glyph is six two-byte values. The digit 3 gives its character code 51, then 24, 0, 8,
    // 12, 10. Ten glyphs of 12 bytes after the 10-byte head make a chunk of 130 bytes.
    for (int d = 0; d < 10; ++d)
        for (int value : {'0' + d, d * 8, 0, 8, 12, 10})
            BigEndian(chunk, value, 2);
    std::string file = "QF4N";
    BigEndian(file, 0, 4);
    file += "FONT";
    // The length stands before the body, so the chunk has to be complete before the file around it
    // is put together.
    BigEndian(file, static_cast<int32_t>(chunk.size()), 4);
    file += chunk;
    NewsFont* font = NewsFont::New();
    std::string error;
    // The ten glyphs take up 80 x 12 pixels, which fits the 128 x 16 texture. A parse failure
    // stops the run here, before a panel without a usable font can be timed.
    if (!font->Parse(Managed::NewByteArray(file.data(), file.size()), ZozezEngine::Texture2D::New(128, 16), error))
        throw std::runtime_error("news bench: the font does not parse: " + error);
    return font;
}

// The panel with its document applied as a load would leave it.
NewsPanel* MakePanel()
{
    NewsPanel* panel = ZozezEngine::GameObject::New("news")->AddComponent<NewsPanel>();
    NewsAtlas* atlas = NewsAtlas::New();
    atlas->texture = ZozezEngine::Texture2D::New(1024, 1024);
    atlas->material = NewsMeshes::NewSpriteMaterial(atlas->texture);
    atlas->AddFrame(S("bg"), 0, 0, 400, 200, 0, 0);
    atlas->AddFrame(S("tab"), 0, 200, 40, 80, 40, -60);
    atlas->AddFrame(S("badge"), 40, 200, 32, 32, 48, -40);
    atlas->AddFrame(S("dot"), 80, 200, 16, 16, 0, -180);
    atlas->AddFrame(S("cdot"), 96, 200, 16, 16, 0, -180);
    atlas->AddFrame(S("lock"), 120, 200, 80, 80, 40, 40);
    atlas->AddFrame(S("app"), 200, 200, 80, 80, 40, 40);
    auto* images = NewsPanel::ImageMap::New();
    // Registers an image under its own name, which may differ from the frame it shows. This lets
    // many images share one frame of the atlas.
    auto add = [&](const std::string& name, const char* frameName)
    {
        NewsGlyph frame{};
        atlas->frames->TryGetValue(S(frameName), frame);
        images->set_Item(S(name), NewsImage::New(atlas, frame));
    };
    for (const char* name : {"bg", "tab", "badge", "dot", "cdot", "lock"})
        add(name, name);
    auto* items = NewsPanel::ItemList::New();
    for (int i = 0; i < kItems; ++i)
    {
        NewsItem* item = NewsItem::New();
        // The names run from app~0 to app~31, so there are 32 separate images that all show the
        // same "app" frame.
        const std::string name = "app~" + std::to_string(i);
        add(name, "app");
        // All three states use the same image, so the item has a picture whichever state the panel
        // finds it in.
        item->data->installedImage = item->data->olderImage = item->data->notInstalledImage = S(name);
        item->data->appScheme = S("zozez");
        items->Add(item);
    }
    auto* config = Managed::New<NewsConfig>();
    // Four columns by two rows put 8 items on a page, so the 32 items fill 4 pages.
    config->columns = 4;
    config->rows = 2;
    config->rowGapFactor = 1.0F;
    config->slideEase = 1.0F;
    config->dimColor = ZozezEngine::Color(0, 0, 0, 0.5F);
    config->panelHeightFraction = 0.6F;
    config->panelPlacement = 1.0F;
    config->backgroundImage = S("bg");
    config->tabImage = S("tab");
    config->badgeImage = S("badge");
    config->notInstalledOverlay = config->olderOverlay = S("lock");
    config->dotImage = S("dot");
    config->currentDotImage = S("cdot");
    config->dotSpacingFactor = 2.0F;
    config->pageSpringRate = 8.0F;
    panel->incomingAtlases = NewsPanel::AtlasList::New();
    panel->incomingAtlases->Add(atlas);
    panel->incomingFont = MakeDigitFont();
    panel->config = config;
    panel->items = items;
    panel->images = images;
    panel->contentReady = true;
    // The atlases, font, configuration, items and images assigned above are the input of this
    // step, so they must be in place before it.
    panel->ApplyContent();
    panel->SetState(NewsPanel::kOpen);
    // Puts the current and the shown offset straight at the open position, so the timed frames do
    // not include the opening slide. It has to follow ApplyContent and SetState, because a later
    // step could move the offsets again.
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    return panel;
}

// Sets the pass again for each mesh, even when neighbours share a material, and skips the draw
// when the pass cannot be set.
void DrawGroups(NewsPanel::GroupMap* groups, const ZozezEngine::Matrix4x4& matrix)
{
    groups->ForEach(
        [&](ZozezEngine::Material* material, NewsPanel::MeshList* meshes)
        {
            for (int32_t i = 0; i < meshes->get_Count(); ++i)
                if (material->SetPass(0))
                    ZozezEngine::Graphics::DrawMeshNow(meshes->Get(i), matrix);
        });
}

void BM_NewsFrameAgainstPlainDraws(benchmark::State& state)
{
    Start();
    // Draw calls reach a recording device: the measure is the panel's own work per frame.
    ScopedRecordingGfxDevice device;
    // With logging off, a long run does not pile up an entry for each draw.
    device.Device().SetLogging(false);
    NewsPanel* panel = MakePanel();
    // These are copies, so the baseline keeps drawing with the starting matrices while the panel
    // scrolls.
    const ZozezEngine::Matrix4x4 view = panel->panelView;
    const ZozezEngine::Matrix4x4 projection = panel->projection;
    int frame = 0;
    TimeSideBySide(
        state,
        [&]()
        {
            // Settle on each page in turn.
            if (++frame % 30 == 0)
                panel->targetPageOffset = static_cast<float>((frame / 30) % 4) * panel->openOffset;
            // Animation comes first so that the draw shows the positions of this frame.
            panel->Animate();
            panel->OnRenderObject();
        },
        [&]()
        {
            if (panel->dimMaterial->SetPass(0))
                ZozezEngine::Graphics::DrawMeshNow(panel->fullScreenMesh, projection);
            if (panel->backgroundImg->material->SetPass(0))
                ZozezEngine::Graphics::DrawMeshNow(panel->backgroundImg->mesh, view);
            DrawGroups(panel->itemGroups, view);
            DrawGroups(panel->overlayGroups, view);
            // lastPage is a zero-based index, so the loop draws one dot per page, 4 here, all at
            // the same place.
            for (int c = 0; c <= panel->lastPage; ++c)
                if (panel->dotImg->material->SetPass(0))
                    ZozezEngine::Graphics::DrawMeshNow(panel->dotImg->mesh, view);
            DrawGroups(panel->decorGroups, view);
            if (panel->badgeImg->material->SetPass(0))
                ZozezEngine::Graphics::DrawMeshNow(panel->badgeImg->mesh, view);
            if (panel->activeFont->material->SetPass(0))
                ZozezEngine::Graphics::DrawMeshNow(panel->badgeTextMesh, view);
        });
    state.counters["items"] = kItems;
    state.counters["pages"] = panel->lastPage + 1;
    // Destroying the game object takes the panel component with it, so this comes after the last
    // read of lastPage.
    ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
}
BENCHMARK(BM_NewsFrameAgainstPlainDraws)->Unit(benchmark::kMicrosecond);
} // namespace
