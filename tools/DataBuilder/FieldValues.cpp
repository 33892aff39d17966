/*
 * Turns an object's serialized bytes into a tree of FieldValue nodes, changes that tree from JSON,
 * and turns it back into bytes or JSON text. The type tree steers each step: a FieldValue points
 * at its TypeTree node and keeps either leaf bytes or children, so the type tree must outlive the
 * values made from it. Decoding and encoding mirror each other, down to the padding after aligned
 * fields. JSON is applied recursively, with object references and file contents fetched through
 * callbacks given by the caller. A failure travels up as false with a message that names the
 * field's path. The lookup for renamed fields is the one piece of state shared between calls.
 */
#include "tools/DataBuilder/FieldValues.h"

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "tools/DataBuilder/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <cstring>
#include <limits>

namespace
{
// Holds the lookup in a function-local static, so it is constructed on first use whatever the
// order of static initialization elsewhere. It is returned by reference because
// SetRenamedFieldLookup assigns through it. Until a lookup is set it is empty, and
// ApplyJsonToField then skips the renaming step.
RenamedFieldLookup& RenamedFields()
{
    static RenamedFieldLookup s_Lookup;
    return s_Lookup;
}

// The storage forms that JSON can be written to or read from. Unknown stands for a childless node
// that matches no table entry; such a node still decodes and encodes as raw bytes, but ApplyLeaf
// refuses to set it.
enum class LeafKind
{
    Bool,
    Char,
    SInt8,
    UInt8,
    SInt16,
    UInt16,
    SInt32,
    UInt32,
    SInt64,
    UInt64,
    Float,
    Double,
    Unknown,
};

// One row of the table that maps a type tree's leaf to its storage form. Several names may share a
// kind, as "int" and "SInt32" do.
struct LeafTypeName
{
    const char* name;
    LeafKind kind;
    int32_t size;
};

// The leaf type names the transfer kinds write into type trees.
constexpr LeafTypeName kLeafTypeNames[] = {
    {"bool", LeafKind::Bool, 1},
    {"char", LeafKind::Char, 1},
    {"SInt8", LeafKind::SInt8, 1},
    {"UInt8", LeafKind::UInt8, 1},
    {"SInt16", LeafKind::SInt16, 2},
    {"UInt16", LeafKind::UInt16, 2},
    {"int", LeafKind::SInt32, 4},
    {"SInt32", LeafKind::SInt32, 4},
    {"unsigned int", LeafKind::UInt32, 4},
    {"UInt32", LeafKind::UInt32, 4},
    {"SInt64", LeafKind::SInt64, 8},
    {"UInt64", LeafKind::UInt64, 8},
    {"float", LeafKind::Float, 4},
    {"double", LeafKind::Double, 8},
};

// Both name and size must match. An "int" node with a byte size of 8 is therefore Unknown, which
// keeps StoreLeaf from writing 4 bytes where the tree expects 8.
LeafKind LeafKindOf(const TypeTree& node)
{
    for (const LeafTypeName& entry : kLeafTypeNames)
        if (node.m_Type == entry.name && node.m_ByteSize == entry.size)
            return entry.kind;
    return LeafKind::Unknown;
}

// A string is stored as a structure around one character array. Callers test for it before the
// general structure and container cases, which would otherwise take it for a list of numbers.
bool IsStringNode(const TypeTree& node)
{
    return node.m_Type == "string" && node.m_Children.size() == 1 && node.m_Children.front().m_IsArray != 0;
}

// An array node has two children, the element count first and the element description last. The
// second is a pattern for every element, not a value, which is why array values hold elements and
// not these two children. Null means the node does not have that shape.
const TypeTree* ArrayDataNode(const TypeTree& node)
{
    if (node.m_Children.size() != 2)
        return nullptr;
    return &node.m_Children.back();
}

// A bounds-checked cursor over the encoded bytes. It keeps a reference, so the vector must outlive
// the reader and must not change meanwhile. The position never passes the end, which is what lets
// the size subtractions below go without an underflow check.
class ByteReader
{
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool Read(void* out, size_t size)
    {
        // Compares with the bytes left instead of adding size to the position, since that sum
        // could wrap around. A refused read leaves the position where it was.
        if (size > m_Bytes.size() - m_Pos)
            return false;
        // An empty array's data may be null, which memcpy must not see even for no bytes.
        if (size == 0)
            return true;
        std::memcpy(out, m_Bytes.data() + m_Pos, size);
        m_Pos += size;
        return true;
    }
    bool Align()
    {
        // Rounds up to a multiple of four counted from the start of the buffer: position 5 becomes
        // 8, and 8 stays 8. EncodeNode pads by the same rule.
        const size_t aligned = (m_Pos + 3) & ~size_t(3);
        if (aligned > m_Bytes.size())
            return false;
        m_Pos = aligned;
        return true;
    }
    size_t Position() const { return m_Pos; }
    size_t Remaining() const { return m_Bytes.size() - m_Pos; }

private:
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Pos = 0;
};

// Fills one value by walking the type tree and the bytes in step. Whatever out held is dropped
// first. On failure out is left partly filled, so callers must not use it after false.
bool DecodeNode(const TypeTree& node, ByteReader& reader, FieldValue& out, const std::string& path, std::string& error)
{
    out.node = &node;
    out.bytes.clear();
    out.children.clear();
    if (node.m_IsArray != 0)
    {
        const TypeTree* data = ArrayDataNode(node);
        int32_t count = 0;
        // Bounding the count by the bytes left stops a corrupt count from causing a huge resize
        // before the first element is read.
        if (data == nullptr || !reader.Read(&count, sizeof(count)) || count < 0 ||
            static_cast<size_t>(count) > reader.Remaining())
        {
            error = "the array at '" + path + "' does not match the written data";
            return false;
        }
        out.children.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            if (!DecodeNode(*data, reader, out.children[static_cast<size_t>(i)], path + "[" + std::to_string(i) + "]",
                            error))
                return false;
    }
    else if (node.m_Children.empty())
    {
        // A structure without fields (a class that stores nothing) has no bytes.
        out.bytes.resize(node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 0);
        if (!reader.Read(out.bytes.data(), out.bytes.size()))
        {
            error = "the written data ends inside '" + path + "'";
            return false;
        }
    }
    else
    {
        out.children.resize(node.m_Children.size());
        size_t i = 0;
        for (const TypeTree& child : node.m_Children)
        {
            // The array inside a container or string adds no name of its own, so messages read
            // "m_List[2]" without the wrapper's inner node showing up in the path.
            const std::string childPath = child.m_IsArray != 0 ? path : (path.empty() ? "" : path + ".") + child.m_Name;
            if (!DecodeNode(child, reader, out.children[i++], childPath, error))
                return false;
        }
    }
    // Padding comes after the whole node, arrays and structures included. A three-character string
    // starting at 0 takes 4 bytes of count and 3 of text, ending at 7, and the next field starts
    // at 8.
    if ((node.m_MetaFlag & kMetaFlagAlignAfter) != 0 && !reader.Align())
    {
        error = "the written data ends inside the padding after '" + path + "'";
        return false;
    }
    return true;
}

// Appends a value in the layout DecodeNode reads. The shape is not checked against the type tree,
// so each value must already have its node set and the children or bytes that node calls for.
void EncodeNode(const FieldValue& value, std::vector<uint8_t>& bytes)
{
    const TypeTree& node = *value.node;
    if (node.m_IsArray != 0)
    {
        // The count comes from the children present, so adding or removing elements needs no other
        // bookkeeping.
        const int32_t count = static_cast<int32_t>(value.children.size());
        const auto* raw = reinterpret_cast<const uint8_t*>(&count);
        bytes.insert(bytes.end(), raw, raw + sizeof(count));
        for (const FieldValue& element : value.children)
            EncodeNode(element, bytes);
    }
    else if (node.m_Children.empty())
        bytes.insert(bytes.end(), value.bytes.begin(), value.bytes.end());
    else
        for (const FieldValue& child : value.children)
            EncodeNode(child, bytes);
    // The padding depends on the length of the whole buffer, so the root has to start at offset 0.
    // EncodeFieldValues ensures that by clearing the buffer first.
    if ((node.m_MetaFlag & kMetaFlagAlignAfter) != 0)
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
}

std::string FieldError(const std::string& path, const std::string& what)
{
    return "field '" + path + "': " + what;
}

std::string Expected(const char* what, const JsonValue& json)
{
    return std::string("expected ") + what + ", found " + JsonValue::KindName(json.GetKind());
}

// Copies the number in the machine's own byte order, as ByteReader and LoadLeaf do. The type T
// fixes the new byte count, so it must have the size of the node's leaf type.
template <class T>
void StoreLeaf(FieldValue& value, T number)
{
    value.bytes.resize(sizeof(T));
    std::memcpy(value.bytes.data(), &number, sizeof(T));
}

// Range-checks through the widest integer of the same signedness before narrowing, so a value is
// refused and not wrapped. For uint8_t, 255 is stored, while 300 gives "expected an integer from 0
// to 255, found 300". The value is untouched on failure.
template <class T>
bool StoreInteger(FieldValue& value, const JsonValue& json, const std::string& path, std::string& error)
{
    if (!json.IsNumber())
    {
        error = FieldError(path, Expected("an integer", json));
        return false;
    }
    if constexpr (std::is_signed_v<T>)
    {
        int64_t number = 0;
        // For the 64-bit type the two limit comparisons can never be true, so GetInt64 alone
        // decides whether the number fits.
        if (!json.GetInt64(number) || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
        {
            error = FieldError(path, "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                         " to " + std::to_string(std::numeric_limits<T>::max()) + ", found " +
                                         json.GetText());
            return false;
        }
        StoreLeaf(value, static_cast<T>(number));
    }
    else
    {
        uint64_t number = 0;
        if (!json.GetUInt64(number) || number > std::numeric_limits<T>::max())
        {
            error = FieldError(path, "expected an integer from 0 to " + std::to_string(std::numeric_limits<T>::max()) +
                                         ", found " + json.GetText());
            return false;
        }
        StoreLeaf(value, static_cast<T>(number));
    }
    return true;
}

// Sets one childless value, choosing the storage type from the node and not from the JSON. A true
// Bool field takes only true or false; 0 and 1 are refused.
bool ApplyLeaf(FieldValue& value, const JsonValue& json, const std::string& path, std::string& error)
{
    const TypeTree& node = *value.node;
    const LeafKind kind = LeafKindOf(node);
    // Flags kept as one byte (behaviour "m_Enabled") read naturally as booleans.
    const bool byteFlag = kind == LeafKind::UInt8 && (node.m_MetaFlag & kMetaFlagBooleanUInt8) != 0;
    // A byte flag enters here only when the JSON holds a boolean. Given a number it goes on to the
    // UInt8 case, so both true and 1 work for such a field.
    if (kind == LeafKind::Bool || (byteFlag && json.IsBool()))
    {
        if (!json.IsBool())
        {
            error = FieldError(path, Expected("true or false", json));
            return false;
        }
        StoreLeaf<uint8_t>(value, json.GetBool() ? 1 : 0);
        return true;
    }
    switch (kind)
    {
    case LeafKind::Char:
    case LeafKind::SInt8:
        return StoreInteger<int8_t>(value, json, path, error);
    case LeafKind::UInt8:
        return StoreInteger<uint8_t>(value, json, path, error);
    case LeafKind::SInt16:
        return StoreInteger<int16_t>(value, json, path, error);
    case LeafKind::UInt16:
        return StoreInteger<uint16_t>(value, json, path, error);
    case LeafKind::SInt32:
        return StoreInteger<int32_t>(value, json, path, error);
    case LeafKind::UInt32:
        return StoreInteger<uint32_t>(value, json, path, error);
    case LeafKind::SInt64:
        return StoreInteger<int64_t>(value, json, path, error);
    case LeafKind::UInt64:
        return StoreInteger<uint64_t>(value, json, path, error);
    case LeafKind::Float:
    case LeafKind::Double:
    {
        if (!json.IsNumber())
        {
            error = FieldError(path, Expected("a number", json));
            return false;
        }
        const double number = json.GetDouble();
        if (kind == LeafKind::Float)
        {
            // The check has to follow the narrowing: 1e39 is finite as a double but becomes
            // infinite as a float. Lost precision is accepted, only lost range is an error.
            const float single = static_cast<float>(number);
            if (!std::isfinite(single))
            {
                error = FieldError(path, "the number " + json.GetText() + " does not fit a float");
                return false;
            }
            StoreLeaf(value, single);
        }
        else
        {
            if (!std::isfinite(number))
            {
                error = FieldError(path, "the number " + json.GetText() + " does not fit a double");
                return false;
            }
            StoreLeaf(value, number);
        }
        return true;
    }
    default:
        error = FieldError(path, "a value of type '" + node.m_Type + "' cannot be set from data");
        return false;
    }
}

// Replaces the whole array; elements it held before are not merged with the new ones. The new list
// is built apart and moved in at the end, so a bad element leaves the old contents in place.
bool ApplyArray(FieldValue& value, const JsonValue& json, const std::string& path, const ReferenceResolver& resolve,
                std::string& error, const ByteBlockLoader& loadBytes)
{
    const TypeTree* data = ArrayDataNode(*value.node);
    if (data == nullptr)
    {
        error = FieldError(path, "the array has no element description");
        return false;
    }
    if (!json.IsArray())
    {
        error = FieldError(path, Expected("an array", json));
        return false;
    }
    std::vector<FieldValue> elements;
    elements.reserve(json.GetElements().size());
    for (size_t i = 0; i < json.GetElements().size(); ++i)
    {
        // Each element starts from zeros and empty arrays, so fields its JSON leaves out are zero
        // and do not take the defaults of the class.
        elements.push_back(DefaultFieldValue(*data));
        if (!ApplyJsonToField(elements.back(), json.GetElements()[i], path + "[" + std::to_string(i) + "]", resolve,
                              error, loadBytes))
            return false;
    }
    value.children = std::move(elements);
    return true;
}

// A JSON object naming a byte block: it has "decode", and the value is not a structure
// with a field of that name.
bool IsByteBlockDescription(FieldValue& value, const JsonValue& json)
{
    // The last test lets a structure that really has a "decode" field be filled as an ordinary
    // object.
    return json.IsObject() && json.Find("decode") != nullptr && FindFieldChild(value, "decode") == nullptr;
}

// Fills a byte array from a file or with a count of zeros. The array's children are replaced only
// once all bytes are at hand, so a failure leaves the field as it was.
bool ApplyByteBlock(FieldValue& value, const JsonValue& json, const std::string& path,
                    const ByteBlockLoader& loadBytes, std::string& error)
{
    const JsonValue* file = json.Find("file");
    const JsonValue* zeros = json.Find("zeros");
    const JsonValue* decode = json.Find("decode");
    // With exactly two members, one of them "decode", only one of "file" and "zeros" can be
    // present. The code below relies on this when it tests a single pointer to tell the two forms
    // apart.
    if (json.GetMembers().size() != 2 || !decode->IsString() || decode->GetText() != "bytes" ||
        !((file != nullptr && file->IsString()) || (zeros != nullptr && zeros->IsNumber())))
    {
        error = FieldError(path, "expected {\"file\": \"<file under the data folder>\", \"decode\": \"bytes\"} or "
                                 "{\"zeros\": <count>, \"decode\": \"bytes\"}");
        return false;
    }
    const std::string name = file != nullptr ? "'" + file->GetText() + "'" : "of zeros";
    const TypeTree* arrayNode = ByteArrayNode(*value.node);
    if (arrayNode == nullptr)
    {
        error = FieldError(path, "the byte block " + name + " needs a field of bytes, not one of type '" +
                                     value.node->m_Type + "'");
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    bool loaded = false;
    int64_t count = 0;
    if (zeros != nullptr)
    {
        // A block of zero bytes, as an empty texture's image: nothing to keep in a file.
        if (!zeros->GetInt64(count) || count < 0 || count > std::numeric_limits<int32_t>::max())
            why = "\"zeros\" must be a whole number of bytes from 0 to 2147483647";
        else
        {
            bytes.assign(static_cast<size_t>(count), 0);
            loaded = true;
        }
    }
    else if (!loadBytes)
        why = "byte blocks from files are not read here";
    else if (!loadBytes(file->GetText(), bytes, why))
        why = why.empty() ? "cannot read the file '" + file->GetText() + "'" : why;
    else if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        why = "the file '" + file->GetText() + "' is too large for an array";
    else
        loaded = true;
    if (!loaded)
    {
        error = FieldError(path, why);
        return false;
    }
    // The field may be the array itself or a container around it; in the second case the elements
    // belong to the container's only child.
    FieldValue& array = arrayNode == value.node ? value : value.children[0];
    const TypeTree* data = ArrayDataNode(*arrayNode);
    // Each byte becomes an element of its own, the same form DecodeNode gives a byte array, so
    // encoding and comparing need no special case.
    array.children.assign(bytes.size(), FieldValue{});
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        array.children[i].node = data;
        array.children[i].bytes.assign(1, bytes[i]);
    }
    return true;
}
} // namespace

// Accepts a bare array or a structure whose single child is an array, which also covers strings.
// Elements must be one-byte integers; an array of bool is refused although its elements are one
// byte too. The result is the array node, not the wrapper passed in.
const TypeTree* ByteArrayNode(const TypeTree& node)
{
    const TypeTree* array = nullptr;
    if (node.m_IsArray != 0)
        array = &node;
    else if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray != 0)
        array = &node.m_Children.front();
    const TypeTree* data = array != nullptr ? ArrayDataNode(*array) : nullptr;
    if (data == nullptr || !data->m_Children.empty())
        return nullptr;
    const LeafKind kind = LeafKindOf(*data);
    return kind == LeafKind::Char || kind == LeafKind::SInt8 || kind == LeafKind::UInt8 ? array : nullptr;
}

// Besides decoding, this checks that the tree accounts for every byte. Bytes left over mean that
// the tree and the data disagree, and writing the values back would lose data.
bool DecodeFieldValues(const TypeTree& root, const std::vector<uint8_t>& bytes, FieldValue& out, std::string& error)
{
    ByteReader reader(bytes);
    if (!DecodeNode(root, reader, out, "", error))
        return false;
    if (reader.Remaining() != 0)
    {
        error = "the written data is longer than its type tree (" + std::to_string(reader.Remaining()) +
                " bytes left)";
        return false;
    }
    return true;
}

// Replaces the contents of bytes. The root must come from DecodeFieldValues or DefaultFieldValue,
// or have the same shape.
void EncodeFieldValues(const FieldValue& root, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    EncodeNode(root, bytes);
}

// Builds the smallest valid value for a node: zeroed leaves, empty arrays, and structures with all
// their fields. A container thus gets its one array child, which ApplyArray, ApplyByteBlock and
// the string case expect to find.
FieldValue DefaultFieldValue(const TypeTree& node)
{
    FieldValue value;
    value.node = &node;
    if (node.m_IsArray != 0)
        return value;
    if (node.m_Children.empty())
    {
        value.bytes.assign(node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 0, 0);
        return value;
    }
    for (const TypeTree& child : node.m_Children)
        value.children.push_back(DefaultFieldValue(child));
    return value;
}

namespace
{
// Sets and maps keep their elements in their own order, not in the order given: the same
// elements in another order are the same value.
bool IsOrderedContainer(const FieldValue& value)
{
    // The wrapper is tested, not the array, because only the wrapper carries the type name "set"
    // or "map".
    return (value.node->m_Type == "set" || value.node->m_Type == "map") && value.children.size() == 1 &&
           value.children[0].node != nullptr && value.children[0].node->m_IsArray != 0;
}

// The first element of a that b lacks, each element of b matching one of a ("" when both
// hold the same elements).
std::string FirstMissingElement(const FieldValue& a, const FieldValue& b, const std::string& path)
{
    // Elements are compared by their encoded bytes. Each starts at offset 0 of its own buffer, so
    // padding inside equal elements comes out equal as well.
    std::vector<std::vector<uint8_t>> remaining;
    for (const FieldValue& element : b.children)
    {
        remaining.emplace_back();
        EncodeFieldValues(element, remaining.back());
    }
    std::vector<uint8_t> encoded;
    for (size_t i = 0; i < a.children.size(); ++i)
    {
        EncodeFieldValues(a.children[i], encoded);
        auto match = std::find(remaining.begin(), remaining.end(), encoded);
        if (match == remaining.end())
            return path + "[" + std::to_string(i) + "]";
        // A match is used up, so duplicates count: with a holding 1, 1 and b holding 1, 2, the
        // second 1 finds no partner and index 1 is reported.
        remaining.erase(match);
    }
    return "";
}
} // namespace

// Returns the path of the first mismatch in depth-first order, or an empty string when the values
// agree. Leaves are compared byte by byte, so 0.0 and -0.0 differ. An object-level mismatch needs
// the text "(the object)", since an empty path would read as no difference.
std::string FirstDifference(const FieldValue& a, const FieldValue& b, const std::string& path)
{
    const std::string here = path.empty() ? "(the object)" : path;
    if (a.node == nullptr || b.node == nullptr || a.node->m_Name != b.node->m_Name || a.node->m_Type != b.node->m_Type)
        return here;
    if (a.bytes != b.bytes || a.children.size() != b.children.size())
        return here;
    if (IsOrderedContainer(a) && IsOrderedContainer(b))
    {
        // FirstMissingElement looks only for elements of a that b lacks. Equal counts make that
        // enough, as an extra element in b would otherwise go unnoticed.
        if (a.children[0].children.size() != b.children[0].children.size())
            return here;
        return FirstMissingElement(a.children[0], b.children[0], path);
    }
    for (size_t i = 0; i < a.children.size(); ++i)
    {
        std::string childPath;
        if (a.node->m_IsArray != 0)
            childPath = path + "[" + std::to_string(i) + "]";
        else if (a.children[i].node->m_IsArray != 0)
            childPath = path;
        else
            childPath = (path.empty() ? "" : path + ".") + a.children[i].node->m_Name;
        std::string difference = FirstDifference(a.children[i], b.children[i], childPath);
        if (!difference.empty())
            return difference;
    }
    return "";
}

// Replaces the lookup for all later ApplyJsonToField calls in the process. Passing an empty one
// turns renaming off.
void SetRenamedFieldLookup(RenamedFieldLookup lookup)
{
    RenamedFields() = std::move(lookup);
}

// Arrays give null because their elements share one description and cannot be told apart by name.
// The pointer leads into value.children and is invalid once that vector is resized or replaced.
FieldValue* FindFieldChild(FieldValue& value, const std::string& name)
{
    if (value.node == nullptr || value.node->m_IsArray != 0)
        return nullptr;
    for (FieldValue& child : value.children)
        if (child.node->m_Name == name)
            return &child;
    return nullptr;
}

// Tests the shape as well as the "PPtr<" prefix, because SetReferenceValue and FieldValuesToJson
// use the two children by position.
bool IsReferenceNode(const TypeTree& node)
{
    if (node.m_Type.compare(0, 5, "PPtr<") != 0 || node.m_Children.size() != 2)
        return false;
    return node.m_Children.front().m_Name == "m_FileID" && node.m_Children.back().m_Name == "m_PathID";
}

void SetInt32Value(FieldValue& value, int32_t number)
{
    StoreLeaf(value, number);
}

// Expects a value whose node passed IsReferenceNode, with both children present. An identifier of
// 0 is the null reference.
void SetReferenceValue(FieldValue& value, int32_t instanceID)
{
    // In memory a reference is (instance identifier, 0).
    SetInt32Value(value.children[0], instanceID);
    SetInt32Value(value.children[1], 0);
}

// Applies JSON on top of the current value. The order of the tests matters: byte blocks,
// references and strings are also structures in the type tree, so they must be caught before the
// general structure code. A failure can leave fields handled earlier already changed, so the
// caller should discard the value after false.
bool ApplyJsonToField(FieldValue& value, const JsonValue& json, const std::string& path,
                      const ReferenceResolver& resolve, std::string& error, const ByteBlockLoader& loadBytes)
{
    const TypeTree& node = *value.node;
    if (IsByteBlockDescription(value, json))
        return ApplyByteBlock(value, json, path, loadBytes, error);
    if (IsReferenceNode(node))
    {
        if (json.IsNull())
        {
            SetReferenceValue(value, 0);
            return true;
        }
        if (!json.IsString())
        {
            error = FieldError(path, Expected("a reference (an object id) or null", json));
            return false;
        }
        int32_t instanceID = 0;
        std::string why;
        if (!resolve(json, node.m_Type, instanceID, why))
        {
            error = FieldError(path, why);
            return false;
        }
        SetReferenceValue(value, instanceID);
        return true;
    }
    if (IsStringNode(node))
    {
        if (!json.IsString())
        {
            error = FieldError(path, Expected("a string", json));
            return false;
        }
        FieldValue& array = value.children[0];
        const TypeTree* data = ArrayDataNode(*array.node);
        array.children.clear();
        // One element is made per byte of the text, so a character that takes two bytes in UTF-8
        // counts as two in the stored length.
        for (char c : json.GetText())
        {
            FieldValue character;
            character.node = data;
            character.bytes.assign(1, static_cast<uint8_t>(c));
            array.children.push_back(std::move(character));
        }
        return true;
    }
    if (node.m_IsArray != 0)
        return ApplyArray(value, json, path, resolve, error, loadBytes);
    if (node.m_Children.empty())
        return ApplyLeaf(value, json, path, error);

    if (json.IsObject())
    {
        // Only the named fields change and the others keep their present values, which lets a
        // source list just what differs from the defaults.
        for (const auto& member : json.GetMembers())
        {
            const std::string childPath = (path.empty() ? "" : path + ".") + member.first;
            FieldValue* child = FindFieldChild(value, member.first);
            // The lookup is asked only when no field has the given name, so a current name wins
            // over an old one. It gets the structure's type and the name used in the JSON; an
            // empty answer means no renaming is known. Error paths keep the name as the source
            // wrote it.
            if (child == nullptr && RenamedFields())
            {
                const std::string current = RenamedFields()(node.m_Type, member.first);
                child = current.empty() ? nullptr : FindFieldChild(value, current);
            }
            if (child == nullptr)
            {
                error = "unknown field '" + childPath + "' (type '" + node.m_Type + "')";
                return false;
            }
            if (!ApplyJsonToField(*child, member.second, childPath, resolve, error, loadBytes))
                return false;
        }
        return true;
    }
    if (json.IsArray())
    {
        // Containers ("vector", "map", ...) hold one array child; small structures
        // (vectors, colours, quaternions) take their fields in order.
        if (value.children.size() == 1 && value.children[0].node->m_IsArray != 0)
            return ApplyArray(value.children[0], json, path, resolve, error, loadBytes);
        // The counts must agree exactly, since fields are matched by position: [1, 2] for a
        // structure of three fields is an error and does not leave the third as it was.
        if (json.GetElements().size() != value.children.size())
        {
            error = FieldError(path, "expected an object or an array of " + std::to_string(value.children.size()) +
                                         " values (type '" + node.m_Type + "'), found an array of " +
                                         std::to_string(json.GetElements().size()));
            return false;
        }
        for (size_t i = 0; i < value.children.size(); ++i)
        {
            const std::string childPath = (path.empty() ? "" : path + ".") + value.children[i].node->m_Name;
            if (!ApplyJsonToField(value.children[i], json.GetElements()[i], childPath, resolve, error, loadBytes))
                return false;
        }
        return true;
    }
    const bool container = value.children.size() == 1 && value.children[0].node->m_IsArray != 0;
    error = FieldError(path, Expected(container ? "an array" : "an object", json) + " (type '" + node.m_Type + "')");
    return false;
}

namespace
{
std::string JsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        // The cast below matters where char is signed: without it, bytes of UTF-8 sequences would
        // be negative and be taken for control characters.
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buffer;
        }
        else
            out += c;
    }
    return out + "\"";
}

// The reverse of StoreLeaf. A value whose byte count differs from the size of T reads as zero.
template <class T>
T LoadLeaf(const FieldValue& value)
{
    T number{};
    if (value.bytes.size() == sizeof(T))
        std::memcpy(&number, value.bytes.data(), sizeof(T));
    return number;
}

std::string LeafToJson(const FieldValue& value)
{
    char buffer[64];
    switch (LeafKindOf(*value.node))
    {
    case LeafKind::Bool:
        return LoadLeaf<uint8_t>(value) != 0 ? "true" : "false";
    case LeafKind::Char:
    case LeafKind::SInt8:
        return std::to_string(LoadLeaf<int8_t>(value));
    case LeafKind::UInt8:
        return std::to_string(LoadLeaf<uint8_t>(value));
    case LeafKind::SInt16:
        return std::to_string(LoadLeaf<int16_t>(value));
    case LeafKind::UInt16:
        return std::to_string(LoadLeaf<uint16_t>(value));
    case LeafKind::SInt32:
        return std::to_string(LoadLeaf<int32_t>(value));
    case LeafKind::UInt32:
        return std::to_string(LoadLeaf<uint32_t>(value));
    case LeafKind::SInt64:
        return std::to_string(LoadLeaf<int64_t>(value));
    case LeafKind::UInt64:
        return std::to_string(LoadLeaf<uint64_t>(value));
    case LeafKind::Float:
    {
        // The shortest text that reads back as the same float.
        const float number = LoadLeaf<float>(value);
        // Nine significant digits are enough to identify any finite float. 0.1f stops at six
        // digits as "0.1", while one third needs eight, "0.33333334".
        for (int digits = 6; digits <= 9; ++digits)
        {
            std::snprintf(buffer, sizeof(buffer), "%.*g", digits, static_cast<double>(number));
            if (std::strtof(buffer, nullptr) == number)
                break;
        }
        return buffer;
    }
    case LeafKind::Double:
        // Seventeen digits always read back as the same double, at the price of longer text: 0.1
        // prints as 0.10000000000000001.
        std::snprintf(buffer, sizeof(buffer), "%.17g", LoadLeaf<double>(value));
        return buffer;
    default:
        return "null";
    }
}
} // namespace

// Writes the value in the forms ApplyJsonToField takes for strings, arrays and structures. The
// first line carries no indentation because the caller has already written the key or padding
// before it; indent applies to the closing bracket, and members sit two spaces deeper.
std::string FieldValuesToJson(const FieldValue& value, int indent)
{
    const TypeTree& node = *value.node;
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    const std::string close(static_cast<size_t>(indent), ' ');
    if (IsReferenceNode(node))
    {
        const int32_t instanceID = LoadLeaf<int32_t>(value.children[0]);
        // A live reference is shown as its instance identifier, for example "#42" in quotes.
        // Whether that text can be read back depends on the resolver given to ApplyJsonToField.
        return instanceID == 0 ? "null" : "\"#" + std::to_string(instanceID) + "\"";
    }
    if (IsStringNode(node))
    {
        std::string text;
        for (const FieldValue& c : value.children[0].children)
            text += static_cast<char>(c.bytes.empty() ? 0 : c.bytes[0]);
        return JsonQuote(text);
    }
    if (node.m_IsArray != 0)
    {
        if (value.children.empty())
            return "[]";
        std::string out = "[\n";
        for (size_t i = 0; i < value.children.size(); ++i)
            out += pad + FieldValuesToJson(value.children[i], indent + 2) + (i + 1 < value.children.size() ? ",\n" : "\n");
        return out + close + "]";
    }
    if (node.m_Children.empty())
        return LeafToJson(value);
    // A container prints as its bare array at the same indentation, hiding the inner array node,
    // which matches the plain JSON array that ApplyJsonToField takes for containers.
    if (value.children.size() == 1 && value.children[0].node->m_IsArray != 0)
        return FieldValuesToJson(value.children[0], indent);
    std::string out = "{\n";
    for (size_t i = 0; i < value.children.size(); ++i)
        out += pad + JsonQuote(value.children[i].node->m_Name) + ": " +
               FieldValuesToJson(value.children[i], indent + 2) + (i + 1 < value.children.size() ? ",\n" : "\n");
    return out + close + "}";
}
