// Internal calls of ZozezEngine.TextGenerator: the native generator a managed generator holds
// in its first field, a generation, and copies of its results into managed lists and arrays.
// Releasing clears the field, so a second release (Dispose, then the finaliser) frees nothing.
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextGenerator.h"
#include "platform/runtime/ObjectLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Ties each managed text generator to a native one through a pointer kept inside the managed
// object, and copies the generated text geometry out to scripts. GeneratorSlot hands out that
// pointer by reference, so Init and Dispose_cpp can replace or clear it in place, while the other
// calls go through GeneratorOf, which raises if it is empty. A script must therefore initialise,
// then populate, then read. Results leave as raw memory copies, so the managed element structures
// must match the native ones byte for byte, and a later generation does not change lists already
// filled.
TextGenerator*& GeneratorSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<TextGenerator*&>(static_cast<Managed::NativeHandleData*>(self)->m_Ptr);
}

TextGenerator& GeneratorOf(ScriptingObjectPtr self)
{
    // The object is tested first because GeneratorSlot reads through it. The dereference below
    // relies on the raise not returning.
    if (self == nullptr || GeneratorSlot(self) == nullptr)
        RaiseNullReferenceException("GetRef");
    return *GeneratorSlot(self);
}

uint8_t TextGeneratorChannelByte(float channel)
{
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0
    // gives 255.5, cut to 255. The clamp comes first because a float outside the byte range has no
    // defined conversion, so 1.7 also gives 255 and -0.2 gives 0.
    return uint8_t(std::clamp(channel, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// Step A of the list fillers: reuse the list's array when it is long enough.
template <class T>
void TextGeneratorFillList(ScriptingObjectPtr self, ScriptingObjectPtr list,
                           const std::vector<T>& (*pick)(TextGenerator&), ScriptingClassPtr elementClass)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    // A reference to the generator's own vector, not a copy; the only copy made is the one into
    // the managed array.
    const std::vector<T>& records = pick(GeneratorOf(self));
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    ScriptingFieldPtr itemsField = GetListItemsField(listClass);
    ScriptingFieldPtr sizeField = scripting_class_get_field_from_name(listClass, "m_Size");
    ScriptingFieldPtr versionField = scripting_class_get_field_from_name(listClass, "m_Version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        RaiseArgumentException("The results list cannot be null");
    char* bytes = reinterpret_cast<char*>(list);
    // A reference into the list object itself, so assigning a new array below changes the list and
    // not a local.
    auto& items = *reinterpret_cast<ScriptingArrayPtr*>(bytes + scripting_field_get_offset(itemsField));
    const int32_t count = int32_t(records.size());
    // The array grows but never shrinks. With 10 records, an array of 16 is kept and its last 6
    // entries hold their old contents beyond the list's size, while an array of 4 is replaced by
    // one of exactly 10.
    if (items == nullptr || scripting_array_length(items) < count)
        items = scripting_array_new(elementClass, count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(items, 0, sizeof(T)), records.data(), sizeof(T) * size_t(count));
    *reinterpret_cast<int32_t*>(bytes + scripting_field_get_offset(sizeField)) = count;
    // A managed List compares this number while it is being enumerated, so raising it makes a loop
    // already running over the list fail instead of mixing old and new entries.
    ++*reinterpret_cast<int32_t*>(bytes + scripting_field_get_offset(versionField));
}

template <class T>
ScriptingArrayPtr TextGeneratorNewArray(const std::vector<T>& records, int32_t count, ScriptingClassPtr elementClass)
{
    // Limits the request to what exists: 20 asked of 12 records gives 12, and -1 gives an empty
    // array.
    count = std::clamp(count, 0, int32_t(records.size()));
    ScriptingArrayPtr array = scripting_array_new(elementClass, count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), records.data(), sizeof(T) * size_t(count));
    return array;
}

const CommonScriptingClasses& TextGeneratorClasses()
{
    return GetMonoManager().GetCommonClasses();
}

// The three accessors are plain functions so that their addresses can serve as the pick argument
// of TextGeneratorFillList, whose record type is deduced from what they return.
const std::vector<UIVertex>& VerticesOf(TextGenerator& g)
{
    return g.vertices;
}
const std::vector<UICharInfo>& CharactersOf(TextGenerator& g)
{
    return g.characters;
}
const std::vector<UILineInfo>& LinesOf(TextGenerator& g)
{
    return g.lines;
}

void TextGenerator_CUSTOM_Init(ScriptingObjectPtr self)
{
    ScriptingNullCheck(self);
    TextGenerator*& slot = GeneratorSlot(self);
    // Initialising twice replaces the generator, so the old one is freed before its pointer is
    // overwritten.
    if (slot != nullptr)
        ZZ_DELETE(slot, kMemDefault);
    slot = ZZ_NEW(TextGenerator, kMemDefault)();
}

void TextGenerator_CUSTOM_Dispose_cpp(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    TextGenerator*& slot = GeneratorSlot(self);
    if (slot == nullptr)
        return;
    ZZ_DELETE(slot, kMemDefault);
    slot = nullptr;
}

bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
    ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, const ColorRGBAf* color,
    int32_t fontSize, float scaleFactor, float lineSpacing, int32_t fontStyle, bool richText, bool bestFit,
    int32_t minSize, int32_t maxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
    int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    TextGenerator& generator = GeneratorOf(self);
    TextGenerationRequest request;
    // Without a colour, the request keeps the one it was constructed with.
    if (color != nullptr)
        request.color = ColorRGBA32(TextGeneratorChannelByte(color->r), TextGeneratorChannelByte(color->g),
                                    TextGeneratorChannelByte(color->b), TextGeneratorChannelByte(color->a));
    request.fontSize = fontSize;
    request.scaleFactor = scaleFactor;
    request.lineSpacing = lineSpacing;
    request.fontStyle = fontStyle;
    request.richText = richText;
    request.bestFit = bestFit;
    request.minSize = minSize;
    request.maxSize = maxSize;
    request.verticalOverflow = verticalOverflow;
    request.horizontalOverflow = horizontalOverflow;
    request.updateBounds = updateBounds;
    request.anchor = anchor;
    request.extents = Vector2f(extentsX, extentsY);
    request.pivot = Vector2f(pivotX, pivotY);
    request.generateOutOfBounds = generateOutOfBounds;
    // Held in a local because Populate receives a bare character pointer, which has to stay valid
    // for the whole call.
    const std::string utf8 = MonoStringToCpp(text);
    generator.Populate(utf8.c_str(), ScriptingObjectToNative<Font>(font), request);
    return generator.populated;
}

void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptingObjectPtr self, Rectf* value)
{
    const TextGenerator& generator = GeneratorOf(self);
    ScriptingNullCheck(value);
    *value = Rectf(0.0F, 0.0F, generator.rectExtents.x, generator.rectExtents.y);
}

void TextGenerator_CUSTOM_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    TextGeneratorFillList(self, list, &VerticesOf, TextGeneratorClasses().uiVertex);
}

void TextGenerator_CUSTOM_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    TextGeneratorFillList(self, list, &CharactersOf, TextGeneratorClasses().uiCharInfo);
}

void TextGenerator_CUSTOM_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    TextGeneratorFillList(self, list, &LinesOf, TextGeneratorClasses().uiLineInfo);
}
} // namespace

#include "bindings/engine/TextGeneratorCalls.inc"
