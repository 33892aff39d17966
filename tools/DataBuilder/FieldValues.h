#pragma once
// An object's serialized fields as a tree of values laid over its type tree: decoded from
// the bytes its write transfer produced, changed field by field from a JSON description,
// and encoded back into bytes its read transfer takes. The layout rules are the write
// transfer's: leaves are their bytes in machine order, arrays an int32 count and the
// elements, and a node flagged "align after" pads to 4 bytes from the start of the data.
// Values point into the type tree they were made from, which must outlive them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class JsonValue;
class TypeTree;

struct FieldValue
{
    // For an array element, the array's "data" node.
    const TypeTree* node = nullptr;
    // A leaf's bytes (its byte size).
    std::vector<uint8_t> bytes;
    // A structure's children in node order, or an array's elements.
    std::vector<FieldValue> children;
};

// Decodes the bytes by the tree. False, with what and where in error, when the bytes do not
// have the tree's shape (an engine fault: the type tree and the write transfer disagree).
bool DecodeFieldValues(const TypeTree& root, const std::vector<uint8_t>& bytes, FieldValue& out, std::string& error);
void EncodeFieldValues(const FieldValue& root, std::vector<uint8_t>& bytes);
// A value of the node's shape with zero numbers, empty texts and empty arrays.
FieldValue DefaultFieldValue(const TypeTree& node);

// The dotted path of the first place where two values of the same tree differ ("" when equal).
std::string FirstDifference(const FieldValue& a, const FieldValue& b, const std::string& path = "");

// Turns a reference text from the data into an instance identifier of an object whose
// class fits the reference's type name ("PPtr<Transform>"); false with a message otherwise.
using ReferenceResolver =
    std::function<bool(const JsonValue& reference, const std::string& pptrType, int32_t& instanceID, std::string& error)>;

// Reads the bytes of a file named by a byte block ({"file": path, "decode": "bytes"});
// false with a message otherwise.
using ByteBlockLoader = std::function<bool(const std::string& file, std::vector<uint8_t>& bytes, std::string& error)>;

// Sets the value (and what is below it) from JSON. path names the value in messages
// ("m_Axes[2].name"). A field that holds an array of one-byte numbers (a "vector" of
// "char", "TypelessData", a "string", ...) also takes a byte block, filled through
// loadBytes. False with "field 'path': what" in error.
bool ApplyJsonToField(FieldValue& value, const JsonValue& json, const std::string& path,
                      const ReferenceResolver& resolve, std::string& error, const ByteBlockLoader& loadBytes = {});

// The array node holding a byte field's bytes (the node itself, or a container's one
// array); null when the node is not an array of one-byte numbers.
const TypeTree* ByteArrayNode(const TypeTree& node);

// The child of a structure value by field name; null when there is none.
FieldValue* FindFieldChild(FieldValue& value, const std::string& name);

// The current name of the field that older data calls formerName in a structure of the type
// ("" when none). Scripts' classes declare their fields' former names.
using RenamedFieldLookup = std::function<std::string(const std::string& typeName, const std::string& formerName)>;
// The lookup ApplyJsonToField takes former names through while it is set (empty: none).
void SetRenamedFieldLookup(RenamedFieldLookup lookup);

// True for the reference nodes ("PPtr<...>" with "m_FileID" and "m_PathID").
bool IsReferenceNode(const TypeTree& node);
// Sets a reference value to an instance identifier, as the in-memory transfers store it.
void SetReferenceValue(FieldValue& value, int32_t instanceID);
// Sets an int-sized leaf.
void SetInt32Value(FieldValue& value, int32_t number);

// The values as JSON text in the form ApplyJsonToField takes (references as null or
// "#<instance id>"), indented by two spaces per level; for describing a class's fields.
std::string FieldValuesToJson(const FieldValue& value, int indent = 0);
