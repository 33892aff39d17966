#pragma once
// CachedTextMesh: a ready-made mesh of one text with one font and one set of
// settings. TextMesh, GUIText and the immediate-mode GUI ask Get for one; an
// identical request in a later frame gets the same object back without laying the
// text out again. Generators unused for more than 5 frames are collected; the cache
// empties when a font rebuilds its texture, at start-up and on level loads.
// The geometry lives in a hidden Mesh that the mesh library makes, fills and draws
// through the text hooks (TextHooks.h). Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Text/UTF16String.h"

#include <cstdint>
#include <vector>

class Font;
class Mesh;

// 24 bytes a vertex, channels position, colour and uv0 (mask 13).
struct TextMeshVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
};
static_assert(sizeof(TextMeshVertex) == 24, "text mesh vertices are 24 bytes");

// A laid-out text as the mesh library takes it into the generator's mesh.
struct TextMeshGeometry
{
    std::vector<TextMeshVertex> vertices;
    std::vector<std::vector<uint16_t>> submeshes;  // triangles per material
    Vector3f boundsMin;
    Vector3f boundsMax;
};

enum TextAnchor : int32_t
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
    kAnyAnchor = 9,  // in a request: matches any anchor and alignment
};

constexpr int32_t kAlignmentFromAnchor = 3;

class CachedTextMesh
{
public:
    // A generator for the request, found in the cache or made and generated now. The
    // pointer stays valid until the next Flush or GarbageCollect.
    static CachedTextMesh* Get(const UTF16String& text, Font* font, int32_t anchor, int32_t alignment,
                               float wordWrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
                               ColorRGBA32 color, int32_t fontSize, int32_t fontStyle);
    // Destroys every generator that was not used for more than 5 frames.
    static void GarbageCollect();
    // Destroys every generator.
    static void Flush();
    static size_t GetCacheSize();

    Vector2f GetRawTextOffset(const Rectf& screenRect) const;
    Vector2f GetCursorPosition(const Rectf& screenRect, int32_t characterIndex) const;
    void Render(void* channels);

    const Rectf& GetRect() const { return m_Rect; }
    // The hidden mesh holding the geometry; null before the mesh library made one.
    const PPtr<Mesh>& GetMesh() const { return m_Mesh; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    int32_t GetAnchor() const { return m_Anchor; }

private:
    CachedTextMesh() = default;
    ~CachedTextMesh();
    CachedTextMesh(const CachedTextMesh&) = delete;
    CachedTextMesh& operator=(const CachedTextMesh&) = delete;
    void Generate();
    void DestroyMesh();
    // A record for a new generator: a retired one when there is one (settings, text and
    // results are all set again by Get and Generate), else a new one.
    static CachedTextMesh* TakeRecord();
    // Destroys the generator's mesh and keeps the record for a later generator (or frees it).
    static void Retire(CachedTextMesh* generator);

    float m_WordWrapWidth = 0.0F;
    int32_t m_Anchor = 0;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1.0F;
    float m_TabSize = 4.0F;
    bool m_RichText = false;
    int32_t m_FontID = 0;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect = false;
    Rectf m_Rect;
    UTF16String m_Text;
    PPtr<Mesh> m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};
