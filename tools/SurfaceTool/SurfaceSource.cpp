/*
 * Finds a ground surface in JSON text by byte offsets, so that its node array can be swapped while
 * the text around it is copied unchanged. ReadSurfaceSource and WriteSurfaceNodes both start at
 * LocateSurface, which runs ParseJson over the whole text before the span scanners walk it; the
 * scanners check no syntax and rely on that order. Reading then parses the found span into values,
 * while writing splices a new array between the two untouched halves. No state is kept between
 * calls, so the writer searches again.
 */
#include "tools/SurfaceTool/SurfaceSource.h"

#include "tools/DataBuilder/JsonValue.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace
{
// Offsets into one particular text: a span means nothing for an edited copy, where the bytes may
// have moved.
struct Span
{
    size_t begin = 0;
    size_t end = 0; // one past the value
};

using Members = std::vector<std::pair<std::string, Span>>;

size_t SkipSpace(const std::string& text, size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at;
}

// `at` is the opening quote and the result is one past the closing one. A backslash skips the
// character after it, so the inner quote of "a\"b" does not end the string: its six bytes give at
// + 6.
size_t SkipString(const std::string& text, size_t at)
{
    for (++at; at < text.size(); ++at)
    {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return std::string::npos;
}

// The end of the value starting at `at` (the text already parsed as JSON).
size_t SkipValue(const std::string& text, size_t at)
{
    if (at >= text.size())
        return std::string::npos;
    if (text[at] == '"')
        return SkipString(text, at);
    // Numbers, true, false and null have no closing mark, so they run up to the next comma,
    // closing bracket or white space.
    if (text[at] != '{' && text[at] != '[')
    {
        while (at < text.size() && std::strchr(",]} \t\r\n", text[at]) == nullptr)
            ++at;
        return at;
    }
    // One counter serves both kinds of bracket, which is enough because parsed text has them
    // properly paired. For [{"a":1}] it goes 1, 2, 1, 0 and the end is one past the last bracket.
    int depth = 0;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        // Strings are passed over whole, so a brace inside a name cannot change the depth. The
        // step back afterwards cancels the loop's own increment.
        if (c == '"')
        {
            at = SkipString(text, at);
            if (at == std::string::npos)
                return at;
            --at;
        }
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return at + 1;
    }
    return std::string::npos;
}

// Keys and value spans of the object at span.begin; empty when it is not an object.
Members MembersOf(const std::string& text, Span span)
{
    Members members;
    if (span.begin >= text.size() || text[span.begin] != '{')
        return members;
    size_t at = SkipSpace(text, span.begin + 1);
    // A member can only begin with a quote, so the closing brace ends the loop and {} gives no
    // members.
    while (at < span.end && text[at] == '"')
    {
        const size_t keyEnd = SkipString(text, at);
        // The key is the raw text between the quotes, with escapes left undecoded. With "nodes"
        // starting at 10, keyEnd is 17 and the substring takes 17 - 10 - 2 = 5 characters from 11.
        std::string key = text.substr(at + 1, keyEnd - at - 2);
        at = SkipSpace(text, SkipSpace(text, keyEnd) + 1); // past ':'
        Span value{at, SkipValue(text, at)};
        members.emplace_back(std::move(key), value);
        at = SkipSpace(text, value.end);
        if (at < text.size() && text[at] == ',')
            at = SkipSpace(text, at + 1);
    }
    return members;
}

// The array counterpart of MembersOf: spans in document order, and none when the value is not an
// array.
std::vector<Span> ElementsOf(const std::string& text, Span span)
{
    std::vector<Span> elements;
    if (span.begin >= text.size() || text[span.begin] != '[')
        return elements;
    size_t at = SkipSpace(text, span.begin + 1);
    while (at < span.end && text[at] != ']')
    {
        Span value{at, SkipValue(text, at)};
        elements.push_back(value);
        at = SkipSpace(text, value.end);
        if (at < text.size() && text[at] == ',')
            at = SkipSpace(text, at + 1);
    }
    return elements;
}

// Gives the first member when a key is repeated. The pointer leads into `members`, so it must not
// outlive that vector.
const Span* Find(const Members& members, const char* key)
{
    for (const auto& member : members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

bool Parse(const std::string& text, Span span, JsonValue& value)
{
    std::string error;
    return ParseJson(text.substr(span.begin, span.end - span.begin), value, error);
}

// The surface component's field object of the named game object among these objects.
bool FindSurfaceFields(const std::string& text, const std::vector<Span>& objects, const std::string& name, Span& out)
{
    // Depth first: an object's own components are tried before its children, and those before its
    // next sibling. A matching name without a surface does not end the search, so a later object
    // of the same name can still be found.
    for (const Span& object : objects)
    {
        const Members members = MembersOf(text, object);
        const Span* fields = Find(members, "fields");
        const Span* className = Find(members, "class");
        if (fields != nullptr && className != nullptr &&
            text.compare(className->begin, className->end - className->begin, "\"GameObject\"") == 0)
        {
            const Members objectFields = MembersOf(text, *fields);
            const Span* nameSpan = Find(objectFields, "m_Name");
            // The name is parsed rather than compared as raw text, so that escapes in it are
            // decoded before the comparison. The class above is compared raw, its quotes included.
            JsonValue nameValue;
            if (nameSpan != nullptr && Parse(text, *nameSpan, nameValue) && nameValue.IsString() &&
                nameValue.GetText() == name)
            {
                if (const Span* components = Find(members, "components"))
                {
                    for (const Span& component : ElementsOf(text, *components))
                    {
                        const Members componentMembers = MembersOf(text, component);
                        const Span* componentFields = Find(componentMembers, "fields");
                        if (componentFields == nullptr)
                            continue;
                        const Members surface = MembersOf(text, *componentFields);
                        // The component is recognised by these two keys alone; its class is not
                        // looked at.
                        if (Find(surface, "nodes") != nullptr && Find(surface, "boundary") != nullptr)
                        {
                            out = *componentFields;
                            return true;
                        }
                    }
                }
            }
        }
        if (const Span* children = Find(members, "children"))
            if (FindSurfaceFields(text, ElementsOf(text, *children), name, out))
                return true;
    }
    return false;
}

bool LocateSurface(const std::string& text, const std::string& name, Span& fields, std::string& error)
{
    JsonValue whole;
    if (!ParseJson(text, whole, error))
        return false;
    // The root span runs to the end of the text rather than to the closing brace; MembersOf stops
    // at the brace by itself.
    const Span root{SkipSpace(text, 0), text.size()};
    const Members rootMembers = MembersOf(text, root);
    const Span* objects = Find(rootMembers, "objects");
    if (objects == nullptr)
    {
        error = "no \"objects\" array";
        return false;
    }
    if (!FindSurfaceFields(text, ElementsOf(text, *objects), name, fields))
    {
        error = "no game object \"" + name + "\" with a ground surface";
        return false;
    }
    return true;
}

float Number(const JsonValue* value, float fallback)
{
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : fallback;
}

// Accepts exactly two numbers; on false `out` keeps its old value.
bool ReadVector(const JsonValue* value, ZozezEngine::Vector2& out)
{
    if (value == nullptr || !value->IsArray() || value->GetElements().size() != 2 ||
        !value->GetElements()[0].IsNumber() || !value->GetElements()[1].IsNumber())
        return false;
    out = ZozezEngine::Vector2(static_cast<float>(value->GetElements()[0].GetDouble()),
                               static_cast<float>(value->GetElements()[1].GetDouble()));
    return true;
}
} // namespace

std::string FormatSourceFloat(float value)
{
    // The shortest form of a float needs at most 15 characters, as in -1.17549435e-38, so the
    // buffer cannot run out. to_chars adds no terminating zero, hence the string built from two
    // pointers.
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool ReadSurfaceSource(const std::string& text, const std::string& objectName, SurfaceSourceRecord& record,
                       std::string& error)
{
    Span span;
    if (!LocateSurface(text, objectName, span, error))
        return false;
    JsonValue fields;
    if (!Parse(text, span, fields))
    {
        error = "the surface's fields do not parse";
        return false;
    }
    // Starts from defaults so nothing of an earlier read remains. After a failure in the node loop
    // the record holds the nodes read so far, so callers must go by the return value.
    record = SurfaceSourceRecord();
    const JsonValue* nodes = fields.Find("nodes");
    if (nodes == nullptr || !nodes->IsArray())
    {
        error = "the surface's \"nodes\" is not an array";
        return false;
    }
    for (const JsonValue& node : nodes->GetElements())
    {
        SurfaceSourceNode entry;
        if (!ReadVector(node.Find("position"), entry.position))
        {
            error = "a node without a position [x, y] on line " + std::to_string(node.GetLine());
            return false;
        }
        // A missing index or extra counts as 0, which matches the writer leaving out a zero extra.
        // A fractional index is cut towards zero: 2.7 becomes 2.
        entry.textureIndex = static_cast<int32_t>(Number(node.Find("textureIndex"), 0.0F));
        entry.extra = Number(node.Find("extra"), 0.0F);
        record.nodes.push_back(entry);
    }
    // The search only made sure that the key exists; a boundary that is not an object leaves the
    // record's default rectangle.
    if (const JsonValue* boundary = fields.Find("boundary"); boundary != nullptr && boundary->IsObject())
        record.boundary =
            ZozezEngine::Rect(Number(boundary->Find("x"), 0.0F), Number(boundary->Find("y"), 0.0F),
                              Number(boundary->Find("width"), 0.0F), Number(boundary->Find("height"), 0.0F));
    if (const JsonValue* closed = fields.Find("closed"); closed != nullptr && closed->IsBool())
        record.closed = closed->GetBool();
    if (const JsonValue* textures = fields.Find("textures"); textures != nullptr && textures->IsArray())
        record.textureCount = static_cast<int32_t>(textures->GetElements().size());
    return true;
}

bool WriteSurfaceNodes(const std::string& text, const std::string& objectName,
                       const std::vector<SurfaceSourceNode>& nodes, std::string& result, std::string& error)
{
    Span span;
    if (!LocateSurface(text, objectName, span, error))
        return false;
    const Members fields = MembersOf(text, span);
    const Span* nodeSpan = Find(fields, "nodes");
    if (nodeSpan == nullptr)
    {
        error = "the surface has no \"nodes\"";
        return false;
    }
    // Indented as the line the array starts on, one level deeper.
    const size_t lineStart = text.rfind('\n', nodeSpan->begin);
    // Counts the spaces that begin the line holding the array. If that line starts at 100 and its
    // text at 104, pad is 4 + 2 = 6 spaces. Tabs are not counted.
    size_t indent = lineStart == std::string::npos ? 0 : lineStart + 1;
    while (indent < text.size() && text[indent] == ' ')
        ++indent;
    const std::string pad((indent - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 2, ' ');
    std::string array = "[";
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const SurfaceSourceNode& node = nodes[i];
        // The separator goes before a node, so no comma follows the last one. An empty list
        // becomes [], and otherwise the closing bracket stands right after the last node.
        array += (i == 0 ? "\n" : ",\n") + pad + "{\"position\": [" + FormatSourceFloat(node.position.x) + ", " +
                 FormatSourceFloat(node.position.y) + "], \"textureIndex\": " + std::to_string(node.textureIndex);
        if (node.extra != 0.0F)
            array += ", \"extra\": " + FormatSourceFloat(node.extra);
        array += "}";
    }
    array += "]";
    result = text.substr(0, nodeSpan->begin) + array + text.substr(nodeSpan->end);
    // to_chars writes an infinite value as inf, which is not JSON, so the new text is parsed
    // before success is reported. On failure `result` already holds the rewritten text and must
    // not be used.
    JsonValue check;
    if (!ParseJson(result, check, error))
    {
        error = "the rewritten text does not parse: " + error;
        return false;
    }
    return true;
}
