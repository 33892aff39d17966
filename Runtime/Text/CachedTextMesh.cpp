/*
 * Keeps laid-out texts in a cache so that an equal request is answered without a new layout. Get
 * normalises the request, searches the cache linearly and, on a miss, fills a record and runs
 * Generate, which lays the text out and hands the geometry to the mesh hooks. A cache hit and
 * Render stamp the current frame, and GarbageCollect judges age by that stamp. GarbageCollect and
 * Flush pass generators to Retire, which destroys the mesh and parks the record for TakeRecord, so
 * a pointer from Get may later stand for another text.
 */
#include "Runtime/Text/CachedTextMesh.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextNames.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
std::vector<CachedTextMesh*> s_TextMeshCache;
// 0 means that no font is remembered.
int32_t s_DefaultFontID = 0;
constexpr int32_t kTextMeshKeepFrames = 5;
// Records of destroyed generators (their meshes destroyed) wait here for the next new
// generators: a text that changes every frame (a running clock) makes and drops two a
// frame, and a kept record keeps its text buffer and cursor array for the next one.
// Never destroyed, so the kept records stay reachable to the end.
constexpr size_t kSpareGeneratorLimit = 16;
std::vector<CachedTextMesh*>& SpareGenerators()
{
    static auto* spares = new std::vector<CachedTextMesh*>;
    return *spares;
}

// The built-in font, looked up once and remembered; looked up again while missing.
Font* GetDefaultTextFont()
{
    if (s_DefaultFontID != 0)
    {
        // The font is resolved through its id each time, so one that has since been destroyed
        // gives null and leads to a new lookup, not a dangling pointer.
        PPtr<Font> remembered;
        remembered.SetInstanceID(s_DefaultFontID);
        if (Font* font = remembered.Get())
            return font;
    }
    const TextHooks& hooks = GetTextHooks();
    Font* font = hooks.getBuiltinFont != nullptr ? hooks.getBuiltinFont(kBuiltinFontResourceName) : nullptr;
    s_DefaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

// The anchors run in rows of left, centre and right, so the remainder is the column: kMiddleRight
// is 5 and gives 2. Negative anchors give 0.
int32_t AlignmentOfAnchor(int32_t anchor)
{
    return anchor >= 0 ? anchor % 3 : 0;
}

int32_t TruncateTabSize(float tabSize)
{
    // Written as a negated range test so that NaN fails it too; casting NaN or a value beyond the
    // int32_t range would be undefined. Within the range, 4.9 becomes 4 and -4.9 becomes -4.
    if (!(tabSize > -1000000.0F && tabSize < 1000000.0F))
        return 0;
    return static_cast<int32_t>(tabSize);
}

bool SameText(const UTF16String& a, const UTF16String& b)
{
    if (a.length != b.length)
        return false;
    // Empty texts are equal without looking at their buffers, so memcmp is not called for them.
    return a.length == 0 || std::memcmp(a.text, b.text, size_t(a.length) * sizeof(uint16_t)) == 0;
}
} // namespace

CachedTextMesh::~CachedTextMesh()
{
    DestroyMesh();
}

// The reference is cleared even when no hook is set, so a second call, such as the destructor's
// after Retire, does nothing.
void CachedTextMesh::DestroyMesh()
{
    const TextHooks& hooks = GetTextHooks();
    if (!m_Mesh.IsNull() && hooks.destroyTextMesh != nullptr)
        hooks.destroyTextMesh(m_Mesh.GetInstanceID());
    m_Mesh = PPtr<Mesh>();
}

CachedTextMesh* CachedTextMesh::TakeRecord()
{
    std::vector<CachedTextMesh*>& spares = SpareGenerators();
    if (spares.empty())
        return new CachedTextMesh();
    CachedTextMesh* record = spares.back();
    spares.pop_back();
    // The text, cursor array and settings still hold the previous user's values here; Get and
    // Generate overwrite them.
    record->m_Rect = Rectf();
    record->m_LastUsedFrame = 0;
    return record;
}

// Does not touch the cache list, so the caller must drop its entry there as well. Otherwise the
// list would point to a record that is freed or handed out again.
void CachedTextMesh::Retire(CachedTextMesh* generator)
{
    generator->DestroyMesh();
    std::vector<CachedTextMesh*>& spares = SpareGenerators();
    if (spares.size() >= kSpareGeneratorLimit)
    {
        delete generator;
        return;
    }
    // Reserved once for the full limit, so parking a record later does not reallocate the list.
    if (spares.capacity() == 0)
        spares.reserve(kSpareGeneratorLimit);
    // clear keeps the vector's capacity, which is what makes the record worth reusing.
    generator->m_CursorPositions.clear();
    spares.push_back(generator);
}

CachedTextMesh* CachedTextMesh::Get(const UTF16String& text, Font* font, int32_t anchor, int32_t alignment,
                                    float wordWrapWidth, float tabSize, float lineSpacing, bool richText,
                                    bool pixelCorrect, ColorRGBA32 color, int32_t fontSize, int32_t fontStyle)
{
    if (font == nullptr)
        font = GetDefaultTextFont();
    bool overrideRequested = false;
    // A font that isn't dynamic has no use for a size or style, so both become 0 before the
    // search. Requests differing only in those then share one generator.
    if (font != nullptr && !font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        overrideRequested = true;
        fontSize = 0;
        fontStyle = 0;
    }
    // Must be resolved before the search, because generators store the resolved alignment:
    // kLowerCenter, 7, is compared and stored as 1.
    if (alignment == kAlignmentFromAnchor)
        alignment = AlignmentOfAnchor(anchor);
    const int32_t fontID = font != nullptr ? font->GetInstanceID() : 0;

    for (CachedTextMesh* mesh : s_TextMeshCache)
    {
        if (mesh->m_FontID != fontID)
            continue;
        // A kAnyAnchor request accepts whichever matching generator comes first in the list, so
        // the caller should read the anchor from the result.
        if (anchor != kAnyAnchor && (mesh->m_Anchor != anchor || mesh->m_Alignment != alignment))
            continue;
        if (mesh->m_WordWrapWidth != wordWrapWidth || mesh->m_TabSize != tabSize ||
            mesh->m_LineSpacing != lineSpacing)
            continue;
        if (!SameText(mesh->m_Text, text) || mesh->m_FontSize != fontSize || mesh->m_FontStyle != fontStyle)
            continue;
        if (mesh->m_RichText != richText || mesh->m_PixelCorrect != pixelCorrect || mesh->m_Color != color)
            continue;
        mesh->m_LastUsedFrame = GetTextFrameCount();
        return mesh;
    }

    // Logged only on a miss, so a text served from the cache does not repeat the warning every
    // frame.
    if (overrideRequested)
        ZZ_LOG_WARNING("%s", kFontOverrideMessage);

    CachedTextMesh* mesh = TakeRecord();
    mesh->m_WordWrapWidth = wordWrapWidth;
    // kAnyAnchor is not a place in a rectangle, so the generator gets kUpperLeft, which
    // GetRawTextOffset can handle.
    mesh->m_Anchor = anchor == kAnyAnchor ? 0 : anchor;
    mesh->m_Alignment = alignment;
    mesh->m_LineSpacing = lineSpacing;
    mesh->m_TabSize = tabSize;
    mesh->m_RichText = richText;
    mesh->m_FontID = fontID;
    mesh->m_FontSize = fontSize;
    mesh->m_FontStyle = fontStyle;
    mesh->m_Color = color;
    mesh->m_PixelCorrect = pixelCorrect;
    mesh->m_Text = text;
    // Generate reads the request from the members alone, so all of them must be set by now.
    mesh->Generate();
    // Added only after Generate: a Flush set off by a font rebuild during the layout walks the
    // list and so can't retire the generator still being built.
    s_TextMeshCache.push_back(mesh);
    return mesh;
}

void CachedTextMesh::Generate()
{
    PPtr<Font> fontReference;
    fontReference.SetInstanceID(m_FontID);
    Font* font = fontReference.Get();

    TextLayoutSettings settings;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.scale = 1.0F;
    // Only the width limits the layout; the height is left practically unbounded.
    settings.extents = Vector2f(m_WordWrapWidth, FLT_MAX);
    settings.richText = m_RichText;
    settings.fontStyle = m_FontStyle;
    settings.lineSpacing = m_LineSpacing;
    settings.alignment = m_Alignment;
    settings.tabSize = TruncateTabSize(m_TabSize);
    settings.pixelCorrect = m_PixelCorrect;
    settings.sizeScale = 1.0F;
    settings.generateOutOfBounds = false;

    // One layout and vertex list are kept for the generations on the main thread. Preparing
    // may rebuild a font's texture, which lays every text mesh out again from inside this
    // call: a generation started while the kept ones are in use gets its own.
    static std::vector<UIVertex> s_Vertices;
    static std::unique_ptr<TextLayout> s_Layout;
    static bool s_InUse = false;
    std::vector<UIVertex> ownVertices;
    std::unique_ptr<TextLayout> ownLayout;
    // Decided once and used for the layout, vertices and geometry alike, so an outer generation
    // keeps the shared set while a nested one works on its own.
    const bool kept = !s_InUse;
    std::vector<UIVertex>& vertices = kept ? s_Vertices : ownVertices;
    std::unique_ptr<TextLayout>& held = kept ? s_Layout : ownLayout;
    if (held == nullptr)
        held = std::make_unique<TextLayout>(m_Text, font, settings, vertices);
    else
        held->Reset(m_Text, font, settings, vertices);
    TextLayout& layout = *held;
    // Set before Prepare, since that is the call that can start a nested generation.
    s_InUse = true;
    layout.Prepare();
    layout.Generate();
    // Only the generation that took the shared set releases it. A nested one doing so would open
    // the set to others while the outer one is still using it.
    if (kept)
        s_InUse = false;
    m_Rect = layout.GetBounds();

    // The mesh takes the geometry from one build record kept for the main thread's
    // generations (a generation nested in a font rebuild gets its own).
    static TextMeshGeometry s_Geometry;
    TextMeshGeometry ownGeometry;
    TextMeshGeometry& geometry = kept ? s_Geometry : ownGeometry;
    // The shared record still holds the previous text, so the vertices and submeshes are resized
    // and then overwritten in full.
    geometry.vertices.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        geometry.vertices[i].position = vertices[i].position;
        geometry.vertices[i].color = vertices[i].color;
        geometry.vertices[i].uv0 = vertices[i].uv0;
    }
    geometry.submeshes.resize(size_t(layout.GetMaterialCount()));
    for (int32_t material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const std::vector<uint16_t>& indices = layout.GetIndices(material);
        geometry.submeshes[size_t(material)].assign(indices.begin(), indices.end());
    }
    // The box also takes in the origin and copes with negative sizes. A rect at x 10 with width 50
    // spans 0 to 60, and one at y 0 with height -20 spans -20 to 0.
    geometry.boundsMin = Vector3f(std::min({0.0F, m_Rect.x, m_Rect.x + m_Rect.width}),
                                  std::min({0.0F, m_Rect.y, m_Rect.y + m_Rect.height}), 0.0F);
    geometry.boundsMax = Vector3f(std::max({0.0F, m_Rect.x, m_Rect.x + m_Rect.width}),
                                  std::max({0.0F, m_Rect.y, m_Rect.y + m_Rect.height}), 0.0F);
    const TextHooks& hooks = GetTextHooks();
    // Without the hooks no mesh is made or filled, but the rect and cursor positions are still
    // valid for measuring.
    if (m_Mesh.IsNull() && hooks.createTextMesh != nullptr)
        m_Mesh.SetInstanceID(hooks.createTextMesh());
    if (!m_Mesh.IsNull() && hooks.fillTextMesh != nullptr)
        hooks.fillTextMesh(m_Mesh.GetInstanceID(), geometry);
    m_CursorPositions = layout.GetCursorPositions();
}

void CachedTextMesh::GarbageCollect()
{
    const int32_t frame = GetTextFrameCount();
    // Walks from the back, so an erase moves only entries that were already visited.
    for (size_t i = s_TextMeshCache.size(); i-- > 0;)
    {
        CachedTextMesh* mesh = s_TextMeshCache[i];
        // A generator last used in frame 10 survives frame 15 and is retired in frame 16.
        if (frame - mesh->m_LastUsedFrame > kTextMeshKeepFrames)
        {
            Retire(mesh);
            s_TextMeshCache.erase(s_TextMeshCache.begin() + std::ptrdiff_t(i));
        }
    }
}

void CachedTextMesh::Flush()
{
    for (CachedTextMesh* mesh : s_TextMeshCache)
        Retire(mesh);
    s_TextMeshCache.clear();
}

size_t CachedTextMesh::GetCacheSize()
{
    return s_TextMeshCache.size();
}

// Gives the point where the text's origin goes in r. The x is the rectangle's left edge, centre or
// right edge without regard to the text's width, while y allows for its height. With y 10, height
// 100 and a text 20 high, the middle row starts at 50 and the lower row at 90.
Vector2f CachedTextMesh::GetRawTextOffset(const Rectf& r) const
{
    const float textHeight = m_Rect.height;
    const float middleY = (r.y + (r.y + r.height) - textHeight) / 2.0F;
    const float lowerY = r.y + r.height - textHeight;
    Vector2f offset;
    switch (m_Anchor)
    {
        case kUpperLeft: offset = Vector2f(r.x, r.y); break;
        case kUpperCenter: offset = Vector2f(r.x + r.width / 2.0F, r.y); break;
        case kUpperRight: offset = Vector2f(r.x + r.width, r.y); break;
        case kMiddleLeft: offset = Vector2f(r.x, middleY); break;
        case kMiddleCenter: offset = Vector2f(r.x + r.width / 2.0F, middleY); break;
        case kMiddleRight: offset = Vector2f(r.x + r.width, middleY); break;
        case kLowerLeft: offset = Vector2f(r.x, lowerY); break;
        case kLowerCenter: offset = Vector2f((r.x + (r.x + r.width)) / 2.0F, lowerY); break;
        case kLowerRight: offset = Vector2f(r.x + r.width, lowerY); break;
        default: offset = Vector2f(0.0F, 0.0F); break;
    }
    // Rounds to whole units with halves going up, so 10.5 becomes 11 and -10.5 becomes -10.
    if (m_PixelCorrect)
        offset = Vector2f(std::floor(offset.x + 0.5F), std::floor(offset.y + 0.5F));
    return offset;
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& screenRect, int32_t characterIndex) const
{
    int32_t k = 0;
    // A negative index stays at 0, the first cursor position, and one past the text is cut to its
    // length.
    if (characterIndex >= 0)
    {
        k = std::min(characterIndex, m_Text.length);
        // Reached from index 16383 on, where 4 * 16383 + 4 is 65536. The 64-bit product can't
        // overflow for a very long text.
        if (int64_t(4) * k + 4 > 65535)
            k = kMaxLaidOutCharacters;
    }
    const Vector2f offset = GetRawTextOffset(screenRect);
    if (m_CursorPositions.empty())
        return offset;
    // The layout may hold fewer positions than the text has characters, so the index ends at the
    // last one present.
    k = std::min(k, static_cast<int32_t>(m_CursorPositions.size()) - 1);
    return offset + m_CursorPositions[size_t(k)];
}

void CachedTextMesh::Render(void* channels)
{
    const TextHooks& hooks = GetTextHooks();
    if (!m_Mesh.IsNull() && hooks.drawTextMesh != nullptr)
        hooks.drawTextMesh(m_Mesh.GetInstanceID(), channels);
    // Stamped even when nothing could be drawn, so a caller that holds on to a generator and
    // renders it each frame keeps it from being collected.
    m_LastUsedFrame = GetTextFrameCount();
}
