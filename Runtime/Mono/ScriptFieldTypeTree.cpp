// The type-tree kind: script fields described to the TypeTreeGenerator with the node names
// and types that serialized files carry.
#include "Runtime/Mono/ScriptArrayFieldAccessor.h"
#include "Runtime/Mono/detail/ScriptFieldCommands.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

namespace
{
// FloatNode adds this to a node when its compact argument is true: the vectors, the quaternion and
// both halves of Bounds, but not Rect, Color or the matrix.
constexpr uint32_t kCompactValueFlag = 0x200000;

struct ValueNodeInfo
{
    const char* type;
    const char* const* children; // float children, or null
    int childCount;
    int version;
};

// The child names in these lists follow the order of the floats in memory, because FloatNode
// derives the address of a child from its index. The matrix list is the exception.
const char* const kXY[] = {"x", "y"};
const char* const kXYZ[] = {"x", "y", "z"};
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRect[] = {"x", "y", "width", "height"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
// Named row by row, e01 being row 0, column 1, while the floats are laid out column by column.
// FloatNode translates between the two orders.
const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

// An unchecked cast, valid because the type-tree table's commands are run with a TypeTreeGenerator
// as the transfer.
TypeTreeGenerator& GeneratorOf(const ScriptFieldContext& context)
{
    return *static_cast<TypeTreeGenerator*>(context.transfer);
}

// Describes a value without children. The size is given explicitly, as the type is known here only
// by its name.
void Leaf(TypeTreeGenerator& generator, const char* name, const char* type, const void* data, int32_t size,
          uint32_t metaFlags = 0)
{
    generator.BeginTransfer(name, type, data, metaFlags);
    // The new node is the active one only until EndTransfer, so its size has to be set between the
    // two calls.
    generator.GetActiveNode()->m_ByteSize = size;
    generator.EndTransfer();
}

// Null stays null, so describing a field without an instance gives children no address instead of
// a bogus small one such as 12.
const void* Offset(const void* base, size_t bytes)
{
    return base == nullptr ? nullptr : static_cast<const char*>(base) + bytes;
}

// Describes a struct made of floats: a parent node with one 4-byte float leaf per name. The meta
// flags go to the parent alone; the leaves get 0.
void FloatNode(TypeTreeGenerator& generator, const char* name, const char* type, const void* data, uint32_t metaFlags,
               const char* const* children, int count, bool compact, int version = 1)
{
    generator.BeginTransfer(name, type, data, metaFlags);
    // Added with OR to keep the flags already on the node, and before the first child is begun,
    // while the parent is still the active node.
    if (compact)
        generator.GetActiveNode()->m_MetaFlag |= kCompactValueFlag;
    if (version != 1)
        generator.SetVersion(version);
    for (int i = 0; i < count; ++i)
    {
        // Matrix children: element (r, c) at float index 4c + r.
        const size_t index = count == 16 ? static_cast<size_t>(4 * (i % 4) + i / 4) : static_cast<size_t>(i);
        // For a matrix, i = 1 (e01) gives 4 * 1 + 0 = 4, so byte 16, and i = 4 (e10) gives 4 * 0 +
        // 1 = 1, so byte 4. A count of 16 alone selects this order, so another 16-float type would
        // be transposed too. Three floats simply sit at bytes 0, 4 and 8.
        Leaf(generator, children[i], "float", Offset(data, index * 4), 4);
    }
    generator.EndTransfer();
}

// A string is described as an array of chars inside a string node. Only the shape matters, so the
// count and the char are local dummies and the text behind data is not read here.
void StringNode(TypeTreeGenerator& generator, const char* name, const void* data, uint32_t metaFlags)
{
    generator.BeginTransfer(name, "string", data, metaFlags);
    int32_t count = 0;
    generator.BeginArrayTransfer("Array", "Array", &count, 1);
    char element = 0;
    Leaf(generator, "data", "char", &element, 1);
    generator.EndArrayTransfer();
    // Called while the string node is still open, so the alignment is part of the string itself
    // and holds wherever a string is nested, including as an array element.
    generator.Align();
    generator.EndTransfer();
}

// The node of one value; alignment of 1- and 2-byte values is the caller's.
void ValueNode(TypeTreeGenerator& generator, ScriptValueKind kind, const FieldCommandData& data, const char* name,
               const void* address, uint32_t metaFlags)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a newly added kind. The type names and sizes have to agree with the bytes that the read
    // and write kinds move.
    switch (kind)
    {
    case ScriptValueKind::UInt8: Leaf(generator, name, "UInt8", address, 1, metaFlags); return;
    case ScriptValueKind::SInt8: Leaf(generator, name, "SInt8", address, 1, metaFlags); return;
    case ScriptValueKind::UInt16: Leaf(generator, name, "UInt16", address, 2, metaFlags); return;
    case ScriptValueKind::SInt16: Leaf(generator, name, "SInt16", address, 2, metaFlags); return;
    case ScriptValueKind::Int32: Leaf(generator, name, "int", address, 4, metaFlags); return;
    case ScriptValueKind::UInt32: Leaf(generator, name, "unsigned int", address, 4, metaFlags); return;
    case ScriptValueKind::SInt64: Leaf(generator, name, "SInt64", address, 8, metaFlags); return;
    case ScriptValueKind::UInt64: Leaf(generator, name, "UInt64", address, 8, metaFlags); return;
    case ScriptValueKind::Float: Leaf(generator, name, "float", address, 4, metaFlags); return;
    case ScriptValueKind::Double: Leaf(generator, name, "double", address, 8, metaFlags); return;
    case ScriptValueKind::String: StringNode(generator, name, address, metaFlags); return;
    case ScriptValueKind::Vector2: FloatNode(generator, name, "Vector2f", address, metaFlags, kXY, 2, true); return;
    case ScriptValueKind::Vector3: FloatNode(generator, name, "Vector3f", address, metaFlags, kXYZ, 3, true); return;
    case ScriptValueKind::Vector4: FloatNode(generator, name, "Vector4f", address, metaFlags, kXYZW, 4, true); return;
    case ScriptValueKind::Quaternion:
        FloatNode(generator, name, "Quaternionf", address, metaFlags, kXYZW, 4, true);
        return;
    // Rect is the one float struct here with a version other than 1.
    case ScriptValueKind::Rect: FloatNode(generator, name, "Rectf", address, metaFlags, kRect, 4, false, 2); return;
    case ScriptValueKind::Matrix4x4:
        FloatNode(generator, name, "Matrix4x4f", address, metaFlags, kMatrix, 16, false);
        return;
    case ScriptValueKind::Bounds:
        generator.BeginTransfer(name, "AABB", address, metaFlags);
        FloatNode(generator, "m_Center", "Vector3f", address, 0, kXYZ, 3, true);
        // The extent follows the three floats of the centre, hence 3 * 4 = 12 bytes. The field's
        // meta flags stay on the outer node, and both halves get 0.
        FloatNode(generator, "m_Extent", "Vector3f", Offset(address, 12), 0, kXYZ, 3, true);
        generator.EndTransfer();
        return;
    case ScriptValueKind::Color: FloatNode(generator, name, "ColorRGBA", address, metaFlags, kRGBA, 4, false); return;
    // Shares the type name of Color, but its four channels are one packed 4-byte integer. The
    // single rgba child is what tells the two layouts apart.
    case ScriptValueKind::Color32:
        generator.BeginTransfer(name, "ColorRGBA", address, metaFlags);
        Leaf(generator, "rgba", "unsigned int", address, 4);
        generator.EndTransfer();
        return;
    case ScriptValueKind::LayerMask:
        generator.BeginTransfer(name, "BitField", address, metaFlags);
        generator.SetVersion(2);
        Leaf(generator, "m_Bits", "unsigned int", address, 4, 0x400001);
        generator.EndTransfer();
        return;
    case ScriptValueKind::ObjectReference:
    {
        char typeName[kPPtrTypeNameBufferSize];
        generator.BeginTransfer(name, MakePPtrTypeName(typeName, data.transferredClass), address, metaFlags);
        // The managed field holds an object, not this pair of ids, so the leaves have no address
        // to point at. They describe the stored form only.
        Leaf(generator, "m_FileID", "int", nullptr, 4, 1);
        Leaf(generator, "m_PathID", "int", nullptr, 4, 1);
        generator.EndTransfer();
        return;
    }
    case ScriptValueKind::AnimationCurve:
    case ScriptValueKind::Gradient:
    case ScriptValueKind::RectOffset:
    case ScriptValueKind::GUIStyle: DescribeWrappedEngineValue(generator, kind, name, metaFlags); return;
    // Neither is a value that can be stored, so no node is made.
    case ScriptValueKind::None:
    case ScriptValueKind::Count: return;
    }
}

// --- One command per row for single fields and array elements ------------------------------

template <ScriptValueKind K> void TypeTreeFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    TypeTreeGenerator& generator = GeneratorOf(context);
    ValueNode(generator, K, command.data, command.data.name, ScriptFieldAddress(command.data, context),
              command.data.metaFlags);
    // Called after the value's node has been closed, unlike the alignment inside a string.
    if constexpr (ScriptValueKindAligns(K))
        generator.Align();
}

// Builds three levels: the field's vector node, its Array node, and one data node that stands for
// every element. The managed array is never looked at, so its length does not affect the tree.
template <ScriptValueKind K> void TypeTreeElementCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    TypeTreeGenerator& generator = GeneratorOf(context);
    const FieldCommandData& data = command.data;
    generator.BeginTransfer(data.name, "vector", ScriptFieldAddress(data, context), data.metaFlags);
    int32_t count = 0;
    generator.BeginArrayTransfer("Array", "Array", &count, 0);
    // Gives the element node real memory to refer to. 64 bytes hold the largest fixed-size value,
    // a matrix of 16 floats at 4 bytes each.
    uint8_t element[64] = {};
    ValueNode(generator, K, data, "data", element, 0);
    generator.EndArrayTransfer();
    // For bytes this call comes while the vector node is still open; the one below comes after it
    // is closed. The order of these calls shapes the tree, so they cannot be merged or swapped.
    if constexpr (K == ScriptValueKind::UInt8)
        generator.Align();
    generator.EndTransfer();
    if constexpr (ScriptValueKindAligns(K))
        generator.Align();
}

template <ScriptValueKind K> struct TypeTreeRow
{
    static constexpr ScriptFieldCommandFunction Field = &TypeTreeFieldCommand<K>;
    static constexpr ScriptFieldCommandFunction Element = &TypeTreeElementCommand<K>;
};
template <> struct TypeTreeRow<ScriptValueKind::None>
{
    static constexpr ScriptFieldCommandFunction Field = nullptr;
    static constexpr ScriptFieldCommandFunction Element = nullptr;
};

void TypeTreeNestedClassArrayCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    TypeTreeGenerator& generator = GeneratorOf(context);
    const FieldCommandData& data = command.data;
    generator.BeginTransfer(data.name, data.elementClassName, ScriptFieldAddress(data, context), data.metaFlags);
    int32_t count = 0;
    generator.BeginArrayTransfer("Array", "Array", &count, 0);
    generator.BeginTransfer("data", "Generic Mono", nullptr, 0);
    // One target with no instance and no class runs the element's field commands once, which
    // describes the element type. Their nodes land under the data node because it is still open.
    RunSubCommands(command, context.transfer, ScriptFieldTarget{1, nullptr, nullptr});
    generator.EndTransfer();
    generator.EndArrayTransfer();
    generator.EndTransfer();
}

void TypeTreeArrayFieldCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    // Unlike the read and remap kinds, no array is fetched from the field. The slot only gives the
    // element context something to point to.
    ArraySlot slot;
    ScriptFieldContext elementContext = context;
    elementContext.arraySlot = &slot;
    // Comes before the element command, which for nested classes runs these sub-commands.
    if (command.data.subCommandCount != 0)
        TakeSubCommands(command, context);
    command.data.elementCommand(command, elementContext);
}

void TypeTreeNestedClassCommand(const ScriptFieldCommand& command, ScriptFieldContext& context)
{
    TypeTreeGenerator& generator = GeneratorOf(context);
    generator.BeginTransfer(command.data.name, command.data.className, ScriptFieldAddress(command.data, context),
                            command.data.metaFlags);
    const ScriptFieldTarget target = NestedClassTarget(command.data, context);
    // Run between begin and end, so the nodes of the nested fields become children of this one.
    RunNestedCommands(command, context, target);
    generator.EndTransfer();
}

void TypeTreeCallbackCommand(const ScriptFieldCommand&, ScriptFieldContext&)
{
    // Describing fields never runs the serialization callbacks.
}
} // namespace

// The index sequence instantiates TypeTreeRow for the kinds by their numeric value, so the table
// follows the order of ScriptValueKind. The four functions after it serve the commands that do not
// depend on a value kind.
const ScriptFieldKindTable kScriptFieldTypeTreeTable = MakeScriptFieldKindTable<TypeTreeRow>(
    std::make_index_sequence<kScriptValueKindCount>(), &TypeTreeArrayFieldCommand, &TypeTreeNestedClassCommand,
    &TypeTreeNestedClassArrayCommand, &TypeTreeCallbackCommand);
