/*
 * Lays out text through engine calls and remembers the last request, so that Populate can answer a
 * repeat without a new layout. PopulateAlways stores the string and settings, marks the three
 * result lists stale and passes a validated copy of the settings to the engine. The list getters
 * then refill their lists on first use after a generation. The preferred-size queries also go
 * through Populate, so they replace the remembered request and the layout that later getters read.
 */
#include "managed/engine/TextGenerator.h"

#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/calls/TextGeneratorCalls.h"

#include "platform/runtime/Registration.h"
#include "platform/runtime/Strings.h"

#include <algorithm>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(TextGenerator, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the generator from the first field");
ZZ_OFFSETOF_END
static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8, "the engine copies these records whole");

namespace
{
constexpr const char* kSizeOrStyleIgnored = "Font size and style overrides are only supported for dynamic fonts.";
constexpr const char* kBestFitIgnored = "Best fit is only supported for dynamic fonts.";

// Clamps before scaling so that the conversion fits a byte, then truncates: 0.5 gives 127.5 and so
// 127, and 1.7 gives 255.
uint8_t TextColorByte(float channel)
{
    return uint8_t(std::clamp(channel, 0.0F, 1.0F) * 255.0F);
}

// Colours that differ by less than a byte step can count as equal and avoid a new layout: 0.5 and
// 0.501 both become 127.
bool TextSameColorBytes(const Color& a, const Color& b)
{
    return TextColorByte(a.r) == TextColorByte(b.r) && TextColorByte(a.g) == TextColorByte(b.g) &&
           TextColorByte(a.b) == TextColorByte(b.b) && TextColorByte(a.a) == TextColorByte(b.a);
}

bool TextNearlyEqual(float a, float b)
{
    return Mathf::Approximately(a, b);
}

// Different pointers still match when IsNull holds for both, so two unusable fonts do not force a
// new generation.
bool TextSameFont(Font* a, Font* b)
{
    return a == b || (IsNull(a) && IsNull(b));
}
} // namespace

// Decides whether Populate may reuse its result. A setting added to the record must be compared
// here too, or a change in it alone would return the old layout.
bool TextGenerationSettings::Equals(const TextGenerationSettings& other) const
{
    return TextSameColorBytes(color, other.color) && fontSize == other.fontSize &&
           TextNearlyEqual(scaleFactor, other.scaleFactor) && resizeTextMinSize == other.resizeTextMinSize &&
           resizeTextMaxSize == other.resizeTextMaxSize && TextNearlyEqual(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && richText == other.richText && textAnchor == other.textAnchor &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           TextNearlyEqual(generationExtents.x, other.generationExtents.x) &&
           TextNearlyEqual(generationExtents.y, other.generationExtents.y) && TextNearlyEqual(pivot.x, other.pivot.x) &&
           TextNearlyEqual(pivot.y, other.pivot.y) && TextSameFont(font, other.font) &&
           generateOutOfBounds == other.generateOutOfBounds;
}

void TextGenerator::CtorCapacity(int32_t initialCapacity)
{
    // Sized for four vertices per character plus one spare character: the default capacity of 50
    // gives 204 vertices and 51 characters. The line list starts at 20 whatever the capacity.
    m_Verts = VertexList::New((initialCapacity + 1) * 4);
    m_Characters = CharacterList::New(initialCapacity + 1);
    m_Lines = LineList::New(20);
    Init();
}

TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    auto* generator = Managed::New<TextGenerator>();
    generator->CtorCapacity(initialCapacity);
    return generator;
}

void TextGenerator::Init()
{
    Calls::TextGenerator_Init(this);
}

void TextGenerator::Dispose()
{
    Calls::TextGenerator_Dispose_cpp(this);
}

// Takes the base type, so the cast relies on being given a TextGenerator. It uses the IfRegistered
// form of the release call, unlike Dispose.
void TextGenerator::ZzFinalize(System::Object* object)
{
    Calls::TextGenerator_Dispose_cpp_IfRegistered(static_cast<TextGenerator*>(object));
}

// Works on its own copy, so the caller's settings and m_LastSettings keep the values that were
// asked for. A live dynamic font passes unchanged; with any other font, or none, a size of 14 is
// laid out as 0 after a warning.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    if (IsAlive(settings.font) && settings.font->get_dynamic())
        return settings;
    // Size and style share one warning, so overriding both logs a single message.
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        Debug::LogWarning(Managed::NewString(kSizeOrStyleIgnored));
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(Managed::NewString(kBestFitIgnored));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

bool TextGenerator::Populate(System::String* str, TextGenerationSettings settings)
{
    // Strings are compared by content, so an equal string in another object also counts as a
    // repeat. A failed layout is remembered too: the same request returns false again without
    // another try, until Invalidate is called or the request changes.
    if (m_HasGenerated && Managed::StringEquals(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(System::String* str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // The lists still hold the previous layout at this point; clearing the flags makes each getter
    // fetch again when next asked.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // Stored before validation on purpose of comparison: Populate compares unvalidated settings,
    // so keeping a corrected size of 0 would never match a repeated request for 14, and each call
    // would lay out and warn again.
    m_LastSettings = settings;
    const TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Calls::TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
        this, str, s.font, &s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText,
        s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize, s.verticalOverflow, s.horizontalOverflow,
        s.updateBounds, s.textAnchor, s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y,
        s.generateOutOfBounds);
    return m_LastValid;
}

float TextGenerator::GetPreferredWidth(System::String* str, TextGenerationSettings settings)
{
    // Overflow in both directions stops wrapping from limiting the width. These changes affect
    // only the by-value copy, but that copy becomes the remembered settings, so a following
    // Populate with the caller's own settings generates again if they differ.
    settings.horizontalOverflow = int32_t(TextOverflow::Overflow);
    settings.verticalOverflow = int32_t(TextOverflow::Overflow);
    // Asks the engine to compute bounds, since the answer is read from the extents rather than
    // from the result of Populate.
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().width;
}

float TextGenerator::GetPreferredHeight(System::String* str, TextGenerationSettings settings)
{
    // Horizontal overflow stays as the caller set it, so a wrapping text is measured at the width
    // in generationExtents.
    settings.verticalOverflow = int32_t(TextOverflow::Overflow);
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect value;
    Calls::TextGenerator_INTERNAL_get_rectExtents(this, &value);
    return value;
}

// Hands out the generator's own list, which is refilled in place after a later generation. A
// caller that must keep the vertices can pass its own list to GetVertices.
TextGenerator::VertexList* TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

TextGenerator::CharacterList* TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

TextGenerator::LineList* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

// Fills the given list on each call and leaves the cache flags alone; the cached getter sets its
// flag itself.
void TextGenerator::GetVertices(VertexList* vertices)
{
    Calls::TextGenerator_GetVerticesInternal(this, vertices);
}

void TextGenerator::GetCharacters(CharacterList* characters)
{
    Calls::TextGenerator_GetCharactersInternal(this, characters);
}

void TextGenerator::GetLines(LineList* lines)
{
    Calls::TextGenerator_GetLinesInternal(this, lines);
}

// Asks the engine each time, without using the cached list.
Managed::Array<UIVertex>* TextGenerator::GetVerticesArray()
{
    return Calls::TextGenerator_GetVerticesArray(this);
}

Managed::Array<UICharInfo>* TextGenerator::GetCharactersArray()
{
    return Calls::TextGenerator_GetCharactersArray(this);
}

Managed::Array<UILineInfo>* TextGenerator::GetLinesArray()
{
    return Calls::TextGenerator_GetLinesArray(this);
}

int32_t TextGenerator::get_vertexCount()
{
    return Calls::TextGenerator_get_vertexCount(this);
}

int32_t TextGenerator::get_characterCount()
{
    return Calls::TextGenerator_get_characterCount(this);
}

int32_t TextGenerator::get_lineCount()
{
    return Calls::TextGenerator_get_lineCount(this);
}

int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    return Calls::TextGenerator_get_fontSizeUsedForBestFit(this);
}

// Leaves four vertices out of the count and takes four per character: 24 vertices give (24 - 4) /
// 4 = 5. With no vertices the division gives -1, which is raised to 0, and the result never
// exceeds the length of the last string.
int32_t TextGenerator::get_characterCountVisible()
{
    if (m_LastString == nullptr || m_LastString->Length() == 0)
        return 0;
    return std::min(m_LastString->Length(), std::max(0, (get_vertexCount() - 4) / 4));
}
} // namespace ZozezEngine

void RegisterTextGeneratorClasses(Managed::Image* image)
{
    using namespace ZozezEngine;
    Managed::RegisterClass<UICharInfo>(image);
    Managed::RegisterClass<UILineInfo>(image);
    Managed::RegisterClass<TextGenerationSettings>(image);
    Managed::RegisterClass<TextGenerator>(image);
}
