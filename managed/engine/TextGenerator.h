#pragma once
// ZozezEngine.TextGenerator: lays a string out in a font for the interface through the engine's
// generator (held in the first field, made by the constructor, released by Dispose or the
// finaliser, once). It keeps the last string and settings and skips a generation when both are
// unchanged; the vertex, character and line lists are copied at most once per generation.
// Main thread.

#include "managed/engine/Canvas.h"
#include "managed/engine/Color.h"
#include "managed/engine/Font.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"

#include "platform/runtime/List.h"

namespace ZozezEngine
{
struct UICharInfo
{
    ZZ_STRUCT(UICharInfo);

public:
    ZZ_FIELD(Vector2, cursorPos);
    ZZ_FIELD(float, charWidth);
};

struct UILineInfo
{
    ZZ_STRUCT(UILineInfo);

public:
    ZZ_FIELD(int32_t, startCharIdx);
    ZZ_FIELD(int32_t, height);
};

// The wrap modes: 0 wraps (or truncates), 1 overflows.
enum class TextOverflow : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

// Settings of one generation; callers start from an all-zero record.
struct TextGenerationSettings
{
    ZZ_STRUCT(TextGenerationSettings);

public:
    ZZ_FIELD(Font*, font);
    ZZ_FIELD(Color, color);
    ZZ_FIELD(int32_t, fontSize);
    ZZ_FIELD(float, lineSpacing);
    ZZ_FIELD(bool, richText);
    ZZ_FIELD(float, scaleFactor);
    ZZ_FIELD(int32_t, fontStyle);
    ZZ_FIELD(int32_t, textAnchor);
    ZZ_FIELD(bool, resizeTextForBestFit);
    ZZ_FIELD(int32_t, resizeTextMinSize);
    ZZ_FIELD(int32_t, resizeTextMaxSize);
    ZZ_FIELD(bool, updateBounds);
    ZZ_FIELD(int32_t, verticalOverflow);
    ZZ_FIELD(int32_t, horizontalOverflow);
    ZZ_FIELD(Vector2, generationExtents);
    ZZ_FIELD(Vector2, pivot);
    ZZ_FIELD(bool, generateOutOfBounds);

    // Colours compared as bytes, floats approximately, the font by engine-object equality.
    bool Equals(const TextGenerationSettings& other) const;
};

class TextGenerator : public System::Object
{
    ZZ_CLASS_EX(TextGenerator, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(System::IDisposable);

    using VertexList = System::Collections::Generic::List<UIVertex>;
    using CharacterList = System::Collections::Generic::List<UICharInfo>;
    using LineList = System::Collections::Generic::List<UILineInfo>;

    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    ZZ_PRIVATE_FIELD(System::String*, m_LastString);
    ZZ_PRIVATE_FIELD(TextGenerationSettings, m_LastSettings);
    ZZ_PRIVATE_FIELD(bool, m_HasGenerated);
    ZZ_PRIVATE_FIELD(bool, m_LastValid);
    ZZ_PRIVATE_FIELD(VertexList*, m_Verts);
    ZZ_PRIVATE_FIELD(CharacterList*, m_Characters);
    ZZ_PRIVATE_FIELD(LineList*, m_Lines);
    ZZ_PRIVATE_FIELD(bool, m_CachedVerts);
    ZZ_PRIVATE_FIELD(bool, m_CachedCharacters);
    ZZ_PRIVATE_FIELD(bool, m_CachedLines);

    static constexpr int32_t kDefaultCapacity = 50;

    void Ctor() { CtorCapacity(kDefaultCapacity); }
    ZZ_CONSTRUCTOR(Ctor);
    // Room for (initialCapacity + 1) * 4 vertices.
    void CtorCapacity(int32_t initialCapacity);
    ZZ_METHOD_NAMED(".ctor", CtorCapacity);
    static TextGenerator* New(int32_t initialCapacity = kDefaultCapacity);

    void Init();
    ZZ_METHOD(Init);
    // Releases the native generator; later calls that need it raise NullReferenceException.
    void Dispose();
    ZZ_METHOD(Dispose);
    static void ZzFinalize(System::Object* object);

    // The next Populate generates again.
    void Invalidate() { m_HasGenerated = false; }
    ZZ_METHOD(Invalidate);
    bool Populate(System::String* str, TextGenerationSettings settings);
    ZZ_METHOD(Populate);
    bool PopulateAlways(System::String* str, TextGenerationSettings settings);
    ZZ_METHOD(PopulateAlways);
    // Sizes of the text laid out without wrapping (width) or without a height limit (height).
    float GetPreferredWidth(System::String* str, TextGenerationSettings settings);
    ZZ_METHOD(GetPreferredWidth);
    float GetPreferredHeight(System::String* str, TextGenerationSettings settings);
    ZZ_METHOD(GetPreferredHeight);

    Rect get_rectExtents();
    ZZ_METHOD(get_rectExtents);
    VertexList* get_verts();
    ZZ_METHOD(get_verts);
    CharacterList* get_characters();
    ZZ_METHOD(get_characters);
    LineList* get_lines();
    ZZ_METHOD(get_lines);
    void GetVertices(VertexList* vertices);
    ZZ_METHOD(GetVertices);
    void GetCharacters(CharacterList* characters);
    ZZ_METHOD(GetCharacters);
    void GetLines(LineList* lines);
    ZZ_METHOD(GetLines);
    Managed::Array<UIVertex>* GetVerticesArray();
    ZZ_METHOD(GetVerticesArray);
    Managed::Array<UICharInfo>* GetCharactersArray();
    ZZ_METHOD(GetCharactersArray);
    Managed::Array<UILineInfo>* GetLinesArray();
    ZZ_METHOD(GetLinesArray);
    int32_t get_vertexCount();
    ZZ_METHOD(get_vertexCount);
    int32_t get_characterCount();
    ZZ_METHOD(get_characterCount);
    int32_t get_lineCount();
    ZZ_METHOD(get_lineCount);
    int32_t get_fontSizeUsedForBestFit();
    ZZ_METHOD(get_fontSizeUsedForBestFit);
    // Characters with a drawn quad: 0 for an empty text.
    int32_t get_characterCountVisible();
    ZZ_METHOD(get_characterCountVisible);

private:
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
};
} // namespace ZozezEngine

namespace Managed
{
struct Image;
}
// Registers the generator, its settings and result records in the engine's assembly.
void RegisterTextGeneratorClasses(Managed::Image* image);
