#pragma once
// Font: the font asset (class 128). A static font is a texture plus character
// rectangles; a dynamic font (m_ConvertCase -2) carries a font file whose glyphs are
// rendered through FreeType on demand and packed into the font's texture, with the
// character lists acting as the cache. Text layout, text meshes and the GUI ask it
// for glyph metrics and texture coordinates. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Text/RichTextParser.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct FT_FaceRec_;
using FontFace = FT_FaceRec_*;
class FontGlyphAtlas;

// One glyph: where it lies in the texture and where its quad lies relative to the pen.
struct CharacterInfo
{
    int32_t index = -1;          // code after case conversion minus the start offset; -1 unused
    Rectf uv;                    // texture coordinates; packed glyphs have a negative height
    Rectf vert;                  // quad relative to the pen, pixels; negative height extends downwards
    float width = 0.0F;          // pen advance
    int32_t size = 0;            // pixel size made for; 0 is the font's own size
    int32_t style = 0;           // bit 0 bold, bit 1 italic
    int32_t lastUsedFrame = 0;   // frame counter when last asked for or made
    bool flipped = false;        // stored rotated in the texture

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Key of a font's open faces and of the system-font index: family, then style.
struct FaceKey
{
    std::string familyName;
    int32_t style = 0;

    friend bool operator<(const FaceKey& a, const FaceKey& b)
    {
        const int order = a.familyName.compare(b.familyName);
        return order != 0 ? order < 0 : a.style < b.style;
    }
    friend bool operator==(const FaceKey& a, const FaceKey& b)
    {
        return a.familyName == b.familyName && a.style == b.style;
    }
};

using FaceCache = std::map<FaceKey, FontFace>;

// A reference to an object whose class belongs to a library above this one: an
// instance identifier that resolves to Object when the class matches.
template <int32_t ClassID>
class ForeignObjectRef
{
public:
    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    Object* Get() const
    {
        Object* object = PPtrToObject(m_InstanceID);
        return object != nullptr && IsDerivedFrom(object->GetClassID(), ClassID) ? object : nullptr;
    }
    static const char* GetTypeString();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int32_t m_InstanceID = 0;
};

// Packing rectangle and candidate corner of the dynamic texture, region coordinates.
struct FontPackedRect
{
    int32_t x, y, width, height;
};
struct FontCandidate
{
    int32_t x, y;
    // By x + y, ties by the smaller x.
    friend bool operator<(const FontCandidate& a, const FontCandidate& b)
    {
        const int64_t sa = int64_t(a.x) + a.y;
        const int64_t sb = int64_t(b.x) + b.y;
        return sa != sb ? sa < sb : a.x < b.x;
    }
};

// Characters a dynamic font can render: everything from the space on.
inline bool IsRenderableCharacter(uint16_t code)
{
    return code >= 32;
}

class Font : public NamedObject
{
    ZZ_OBJECT_CLASS(Font, NamedObject)
public:
    using KerningValues = std::map<std::pair<uint16_t, uint16_t>, float>;
    static constexpr int32_t kDynamicConvertCase = -2;
    static constexpr int32_t kAsciiCacheSize = 256;

    explicit Font(MemoryLabel label);
    ~Font() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()

    // Serialized fields in stream order (see FontTransfer.h).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- Character queries (size 0: the font's own size; style bit 0 bold, bit 1 italic) ---
    int32_t ConvertToIndex(uint16_t code) const;
    void GetCharacterRenderInfo(uint16_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                bool& flipped) const;
    float GetCharacterWidth(uint16_t code, int32_t size = 0, int32_t style = 0) const;
    bool HasCharacterInTexture(uint16_t code, int32_t size, int32_t style);
    bool HasCharacter(uint16_t code, int32_t size = 0, int32_t style = 0);
    float GetLineSpacing(int32_t size = 0) const;
    // Kerning of a pair, or false; pairs are kept sorted by (first, second).
    bool FindKerning(uint16_t first, uint16_t second, float& amount) const;

    // --- Character lists ---
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, float width, int32_t code, bool flipped,
                          int32_t size, int32_t style);
    void CacheRects();

    // --- Dynamic fonts: faces and glyph rendering (FreeType) ---
    void SetupDynamicFont();
    // 8-bit coverage pixels of a glyph, valid until the next call; null when nothing renders.
    const uint8_t* GetCharacterBitmap(int32_t& width, int32_t& height, int32_t& pitch, Rectf& vert,
                                      float& advance, uint16_t code, int32_t size, uint32_t style);

    // --- Dynamic font texture ---
    // Makes sure every glyph of the text (at the sizes and styles its format changes
    // give) is in the texture; false when the texture is missing or cannot hold them.
    bool CacheFontForText(const uint16_t* text, int32_t length, int32_t size, int32_t style,
                          const std::vector<TextFormatChange>& changes);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(uint16_t code, int32_t size, int32_t style);
    void GrowTexture(int32_t largestSize);
    void ResetPackingState();
    bool IsRectFree(const FontPackedRect& rect) const;
    // The text followed by the characters used this frame; sizes and styles -1 for
    // the text's own characters.
    std::vector<uint16_t> CollectCharactersToKeep(const uint16_t* text, int32_t length,
                                                  std::vector<int32_t>& sizes, std::vector<int32_t>& styles) const;
    void InvokeTextureRebuiltCallback();
    FontGlyphAtlas* GetGlyphAtlas() const;

    // --- Fields ---
    bool IsDynamic() const { return m_ConvertCase == kDynamicConvertCase; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetLineSpacingValue(float spacing) { m_LineSpacing = spacing; }
    float GetLineSpacingValue() const { return m_LineSpacing; }
    int32_t GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int32_t spacing) { m_CharacterSpacing = spacing; }
    int32_t GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int32_t padding) { m_CharacterPadding = padding; }
    int32_t GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int32_t offset) { m_AsciiStartOffset = offset; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    int32_t GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int32_t mode) { m_ConvertCase = mode; }
    int32_t GetDefaultMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetDefaultMaterialID(int32_t instanceID) { m_DefaultMaterial.SetInstanceID(instanceID); }
    int32_t GetTextureID() const { return m_Texture.GetInstanceID(); }
    // The resolved texture when it is a Texture2D (or derived), else null.
    Object* GetTexture2D() const
    {
        Object* texture = m_Texture.Get();
        return texture != nullptr && IsDerivedFrom(texture->GetClassID(), kClassIDTexture2D) ? texture : nullptr;
    }
    void SetTextureID(int32_t instanceID) { m_Texture.SetInstanceID(instanceID); }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    const std::vector<char>& GetFontData() const { return m_FontData; }
    // Replaces the font file; faces opened from the old bytes are closed first.
    void SetFontData(std::vector<char> data);
    // Closes every open face (they reopen on the next search).
    void CloseFaces();
    std::vector<std::string>& GetFontNames() { return m_FontNames; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    const std::vector<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    uint32_t GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(uint32_t style) { m_DefaultStyle = style; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    int32_t GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int32_t mode) { m_FontRenderingMode = mode; }
    FaceCache& GetFaceCache() { return m_FaceCache; }
    int32_t GetTexWidth() const { return m_TexWidth; }
    int32_t GetTexHeight() const { return m_TexHeight; }
    void SetTexSize(int32_t width, int32_t height) { m_TexWidth = width; m_TexHeight = height; }
    int32_t GetPackingRegionSize() const { return m_PackingRegionSize; }
    int32_t GetPackingRegionIndex() const { return m_PackingRegionIndex; }
    const std::set<FontCandidate>& GetCandidatePositions() const { return m_CandidatePositions; }
    const std::vector<FontPackedRect>& GetPlacedRects() const { return m_PlacedRects; }

    // The record a query would use, or null (exposed for tests and tools).
    const CharacterInfo* FindCharacterInfo(uint16_t code, int32_t size, int32_t style) const;

private:
    int32_t FindRecordIndex(uint16_t code, int32_t size, int32_t style) const;
    void AddRectToCache(int32_t recordIndex);
    bool FindPlacement(int32_t width, int32_t height, FontPackedRect& placed);

    KerningValues m_KerningValues;
    float m_Kerning = 1.0F;
    float m_LineSpacing = 0.1F;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontSize = 0;
    int32_t m_ConvertCase = 0;
    ForeignObjectRef<kClassIDMaterial> m_DefaultMaterial;
    ForeignObjectRef<kClassIDTexture> m_Texture;
    float m_PixelScale = 0.1F;
    std::vector<CharacterInfo> m_CharacterRects;
    // The lookup caches hold positions in m_CharacterRects, so that marking a glyph
    // used this frame marks the record the texture rebuild keeps.
    std::vector<int32_t> m_UnicodeCharacterCache;            // sorted by (index unsigned, size, style)
    std::array<int32_t, kAsciiCacheSize> m_AsciiCharacterCache; // slot = index; -1 unused
    std::vector<char> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<FontPackedRect> m_PlacedRects;
    std::set<FontCandidate> m_CandidatePositions;
    std::set<FontCandidate>::iterator m_NextCandidate;  // where the next search begins
    int32_t m_TexWidth = 256;
    int32_t m_TexHeight = 256;
    int32_t m_PackingRegionSize = 1;
    int32_t m_PackingRegionIndex = 0;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0F;
    int32_t m_FontRenderingMode = 0;
    FaceCache m_FaceCache;
    uint32_t m_FaceLibraryGeneration = 0;  // the FreeType library the faces belong to
};

// Every live TextMesh regenerates its mesh (after a font texture rebuild).
void RefreshAllTextMeshes();
// Enters the Font class (initialise and clean-up run FreeType's set-up and shut-down).
void RegisterTextClasses();
