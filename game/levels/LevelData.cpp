/*
 * Parses a level's bytes into a tree of nodes by recursion, and writes such a tree back with the
 * same field order. The reader keeps a cursor and the first error; after a failure its helpers
 * return zeros and empty counts, so the parsing functions can run on without testing each field.
 * The writer likewise notes its first error and carries on, and the public functions test for
 * errors at the end and then discard the partial result. A change to the layout has to be made in
 * both the reading and the writing function of that record.
 */
#include "game/levels/LevelData.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

// Written by hand to leave out offset: a node built in code has offset 0, while the first root
// read from data starts at 4, after the root count. Fields that the node's kind does not store are
// still compared.
bool LevelNode::operator==(const LevelNode& other) const
{
    return group == other.group && name == other.name && position == other.position &&
           prefabIndex == other.prefabIndex && rotation == other.rotation && scale == other.scale &&
           recordKind == other.recordKind && terrain == other.terrain && description == other.description &&
           children == other.children;
}

namespace
{
static_assert(std::endian::native == std::endian::little, "level data is read in place as little-endian");

// Bounded little-endian reads; the first failure sticks and later reads return zeros.
class LevelByteReader
{
public:
    // The span is only borrowed, so the bytes must outlive the reader; the tables are copied.
    LevelByteReader(std::span<const uint8_t> bytes, const LevelDataTables& tables) : m_Bytes(bytes), m_Tables(tables) {}

    bool Failed() const { return m_Error != LevelDataError::None; }
    size_t Offset() const { return m_Offset; }
    // Cannot wrap below zero, since the cursor advances only after a check against the bytes left.
    size_t Left() const { return m_Bytes.size() - m_Offset; }

    void Fail(LevelDataError error, size_t at, std::string message)
    {
        // Later errors are mostly results of the first one, so only the first is kept. The offset
        // passed in is usually the start of the faulty field, not the cursor.
        if (Failed())
            return;
        m_Error = error;
        m_ErrorOffset = at;
        m_Message = std::move(message);
    }

    template <typename T> T Read(const char* what)
    {
        T value{};
        if (Failed())
            return value;
        // The check comes before the copy, so a field that is cut short is never partly read.
        if (Left() < sizeof(T))
        {
            Fail(LevelDataError::Truncated, m_Offset, std::string("data ends inside ") + what);
            m_Offset = m_Bytes.size();
            return value;
        }
        // Fields follow each other without padding, so a number may lie at an unaligned address;
        // memcpy handles that where a pointer cast would not.
        std::memcpy(&value, m_Bytes.data() + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return value;
    }

    // A count of items of at least itemBytes each that must fit in the bytes left.
    int32_t Count(int32_t count, size_t itemBytes, size_t at, const char* what)
    {
        if (Failed())
            return 0;
        // The sign is tested before the cast, and the product is taken in 64 bits so that it
        // cannot overflow. The bound also limits the resize that follows in the callers: with 100
        // bytes left and 8 bytes per item, 12 is accepted and 13 fails before anything is
        // allocated.
        if (count < 0 || static_cast<uint64_t>(count) * itemBytes > Left())
        {
            Fail(LevelDataError::BadCount, at, std::string("bad ") + what + " " + std::to_string(count));
            return 0;
        }
        return count;
    }

    void Index(int32_t index, int32_t size, size_t at, const char* what)
    {
        // An empty table accepts no index, not even 0. The caller keeps the value it read, but the
        // failure makes Read drop all nodes.
        if (!Failed() && (index < 0 || index >= size))
            Fail(LevelDataError::BadIndex, at,
                 std::string(what) + " " + std::to_string(index) + " outside a table of " + std::to_string(size));
    }

    std::string Text(const char* what)
    {
        if (Failed())
            return {};
        // The length comes in groups of 7 bits, lowest first, and the high bit of a byte says that
        // another follows. Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        const size_t at = m_Offset;
        uint32_t length = 0;
        for (int32_t i = 0;; ++i)
        {
            // Reached with i at 5 only when the fifth byte also announced a further one.
            if (i == LevelDataFormat::kMaxVarintBytes)
            {
                Fail(LevelDataError::BadVarint, at, std::string("length of ") + what + " has more than 5 bytes");
                return {};
            }
            const uint8_t byte = Read<uint8_t>(what);
            if (Failed())
                return {};
            // The fifth byte holds bits 28-31; a length past 31 bits is no length a writer makes.
            if (i == LevelDataFormat::kMaxVarintBytes - 1 && (byte & 0x78) != 0)
            {
                // The mask leaves bits 28 to 30 usable: a fifth byte of 07 passes, while 08 would
                // set bit 31 and fails.
                Fail(LevelDataError::BadVarint, at, std::string("length of ") + what + " beyond 31 bits");
                return {};
            }
            length |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        // Checked before the string is made, so a huge stated length cannot cause a huge
        // allocation.
        if (length > Left())
        {
            Fail(LevelDataError::BadCount, at,
                 std::string("length of ") + what + " " + std::to_string(length) + " beyond the data");
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Offset), length);
        m_Offset += length;
        return text;
    }

    // Two or three floats, each within limit of 0 (what a level can use).
    LevelVector2 Vector2(const char* what, float limit = LevelLimits::kCoordinate)
    {
        // All components report this offset, so a bad y is located at the start of the vector.
        const size_t at = m_Offset;
        LevelVector2 v;
        v.x = Read<float>(what);
        v.y = Read<float>(what);
        Bounded(v.x, limit, at, what);
        Bounded(v.y, limit, at, what);
        return v;
    }
    LevelVector3 Vector3(const char* what, float limit = LevelLimits::kCoordinate)
    {
        const size_t at = m_Offset;
        LevelVector3 v;
        v.x = Read<float>(what);
        v.y = Read<float>(what);
        v.z = Read<float>(what);
        Bounded(v.x, limit, at, what);
        Bounded(v.y, limit, at, what);
        Bounded(v.z, limit, at, what);
        return v;
    }

    void Bounded(float value, float limit, size_t at, const char* what)
    {
        if (!Failed() && !LevelLimits::WithinMagnitude(value, limit))
        {
            // %g prints a float in at most 12 characters, so the text stays well within 64.
            char text[64];
            std::snprintf(text, sizeof(text), " %g beyond %g", static_cast<double>(value), static_cast<double>(limit));
            Fail(LevelDataError::OutOfRange, at, what + std::string(text));
        }
    }

    // Every node counts against the level's limit.
    void CountNode(size_t at)
    {
        // Groups and objects both count. Exactly kNodes nodes pass; the next one fails.
        if (!Failed() && ++m_Nodes > static_cast<size_t>(LevelLimits::kNodes))
            Fail(LevelDataError::OutOfRange, at, "more than " + std::to_string(LevelLimits::kNodes) + " nodes");
    }

    const LevelDataTables& Tables() const { return m_Tables; }
    LevelDataError Error() const { return m_Error; }
    size_t ErrorOffset() const { return m_ErrorOffset; }
    const std::string& Message() const { return m_Message; }

private:
    std::span<const uint8_t> m_Bytes;
    LevelDataTables m_Tables;
    size_t m_Offset = 0;
    LevelDataError m_Error = LevelDataError::None;
    size_t m_ErrorOffset = 0;
    std::string m_Message;
    size_t m_Nodes = 0;
};

void ReadMesh(LevelByteReader& in, TerrainMeshRecord& mesh, const char* what)
{
    // Saved before the count is read, so that a bad count is reported at its own position.
    size_t at = in.Offset();
    // A vertex is two floats, hence 8 bytes; an index below is one int16_t, hence 2.
    const int32_t vertexCount = in.Count(in.Read<int32_t>(what), 8, at, "vertex count");
    mesh.vertices.resize(static_cast<size_t>(vertexCount));
    for (auto& v : mesh.vertices)
        v = in.Vector2(what);
    at = in.Offset();
    const int32_t indexCount = in.Count(in.Read<int32_t>(what), 2, at, "index count");
    mesh.indices.resize(static_cast<size_t>(indexCount));
    for (auto& index : mesh.indices)
    {
        const size_t indexAt = in.Offset();
        // Indices are signed 16-bit, so a triangle can refer to vertices 0 to 32767 at most, even
        // in a mesh that holds more; negative ones fail the check below.
        index = in.Read<int16_t>(what);
        in.Index(index, vertexCount, indexAt, "triangle index");
    }
}

// Nothing here returns early: after a failure the counts come back as 0, the loops have nothing to
// do, and Read discards the half-filled piece.
void ReadTerrain(LevelByteReader& in, TerrainPieceRecord& piece)
{
    piece.textureOrigin = in.Vector2("texture origin");
    ReadMesh(in, piece.fill, "fill mesh");
    piece.fillColour = in.Read<uint32_t>("fill colour");
    size_t at = in.Offset();
    piece.fillTextureIndex = in.Read<int32_t>("fill texture index");
    // Checked even when the fill mesh is empty, so a terrain piece needs at least one entry in the
    // reference table.
    in.Index(piece.fillTextureIndex, in.Tables().referenceCount, at, "fill texture index");
    ReadMesh(in, piece.outline, "outline mesh");
    at = in.Offset();
    // An entry takes 17 bytes: texture index 4, scale 8, flag 1 and width 4. A new field in the
    // entry must raise this number too.
    const int32_t edgeCount = in.Count(in.Read<int32_t>("edge entry count"), 17, at, "edge entry count");
    piece.edges.resize(static_cast<size_t>(edgeCount));
    for (auto& edge : piece.edges)
    {
        at = in.Offset();
        edge.textureIndex = in.Read<int32_t>("edge entry");
        in.Index(edge.textureIndex, in.Tables().referenceCount, at, "edge texture index");
        edge.scale = in.Vector2("edge entry", LevelLimits::kScale);
        edge.flag = in.Read<uint8_t>("edge entry") != 0;
        const size_t widthAt = in.Offset();
        edge.width = in.Read<float>("edge entry");
        in.Bounded(edge.width, LevelLimits::kScale, widthAt, "edge width");
    }
    if (in.Read<int32_t>("image flag") > 0)
    {
        at = in.Offset();
        const int32_t length = in.Count(in.Read<int32_t>("image length"), 1, at, "image length");
        // After a failure the image stays unset. A valid length of 0 still creates an image, which
        // is empty but present.
        if (!in.Failed())
        {
            piece.image.emplace(static_cast<size_t>(length));
            for (auto& byte : *piece.image)
                byte = in.Read<uint8_t>("image");
        }
    }
    piece.collider = in.Read<uint8_t>("collider flag") != 0;
}

void ReadNode(LevelByteReader& in, LevelNode& node, int32_t depth)
{
    const size_t at = in.Offset();
    // Roots have depth 0 and kMaxDepth itself is allowed. Testing before anything is read bounds
    // the recursion whatever the data says; an object node below that depth fails as well.
    if (depth > LevelDataFormat::kMaxDepth)
    {
        in.Fail(LevelDataError::TooDeep, at, "groups nested deeper than " + std::to_string(LevelDataFormat::kMaxDepth));
        return;
    }
    // Set after the depth check, and taken from the position of the child count, the node's first
    // field.
    node.offset = at;
    in.CountNode(at);
    const int16_t childCount = in.Read<int16_t>("node");
    node.name = in.Text("node name");
    // The count doubles as the node type: 0 is an object, anything else a group. A failed read
    // also gives 0 and falls through to the object path, where the remaining reads return zeros.
    if (childCount != 0)
    {
        node.group = true;
        node.position = in.Vector3("group position");
        // A negative count is an empty group; every child is at least two bytes.
        const int32_t count = childCount < 0 ? 0 : in.Count(childCount, 2, at, "child count");
        // Sized once before the recursion, so the references to the children stay valid while they
        // are filled.
        node.children.resize(static_cast<size_t>(count));
        for (auto& child : node.children)
        {
            ReadNode(in, child, depth + 1);
            // Stops at the first failure instead of visiting the remaining siblings.
            if (in.Failed())
                return;
        }
        return;
    }
    const size_t prefabAt = in.Offset();
    node.prefabIndex = in.Read<int16_t>("prefab index");
    in.Index(node.prefabIndex, in.Tables().prefabCount, prefabAt, "prefab index");
    node.position = in.Vector3("position");
    // Rotation and scale have limits of their own; position uses the default coordinate limit.
    node.rotation = in.Vector3("rotation", LevelLimits::kAngle);
    node.scale = in.Vector3("scale", LevelLimits::kScale);
    // Kept as a raw byte, so an unknown kind such as 7 is preserved and written back, with no
    // record after it.
    node.recordKind = in.Read<uint8_t>("record kind");
    if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::TerrainPiece))
        ReadTerrain(in, node.terrain);
    else if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::Description))
    {
        const size_t lengthAt = in.Offset();
        // Unlike a node name, a description has a plain four-byte length.
        const int32_t length = in.Count(in.Read<int32_t>("description length"), 1, lengthAt, "description length");
        if (!in.Failed())
        {
            node.description.resize(static_cast<size_t>(length));
            for (auto& c : node.description)
                c = static_cast<char>(in.Read<uint8_t>("description"));
        }
    }
}

// Appends fields to a growing buffer. An oversized count does not stop it, so m_Error has to be
// tested before m_Bytes is used.
class LevelByteWriter
{
public:
    template <typename T> void Write(T value)
    {
        // The type of the argument decides the width of the field, which is why callers cast:
        // int16_t{0} writes two bytes, a bare 0 would write four.
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        m_Bytes.insert(m_Bytes.end(), p, p + sizeof(T));
    }
    void Vector2(const LevelVector2& v)
    {
        Write(v.x);
        Write(v.y);
    }
    void Vector3(const LevelVector3& v)
    {
        Write(v.x);
        Write(v.y);
        Write(v.z);
    }
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
    }
    void Text(const std::string& text)
    {
        auto length = static_cast<uint32_t>(text.size());
        // The counterpart of the reader's Text: 300 is written as AC 02. The loop body runs at
        // least once, so an empty text still gets its single length byte of 0.
        do
        {
            uint8_t byte = length & 0x7F;
            length >>= 7;
            if (length != 0)
                byte |= 0x80;
            Write(byte);
        } while (length != 0);
        Bytes(text.data(), text.size());
    }
    bool Fit(size_t count, size_t limit, const char* what)
    {
        if (count <= limit)
            return true;
        // Only the first misfit is described. The callers here ignore the returned bool and rely
        // on m_Error.
        if (m_Error.empty())
            m_Error = std::string(what) + " " + std::to_string(count) + " does not fit its field";
        return false;
    }

    std::vector<uint8_t> m_Bytes;
    std::string m_Error;
};

// Counts are stored as signed 32-bit numbers and the reader treats negative ones as bad or empty,
// so this is the largest that can be written.
constexpr size_t kInt32Max = static_cast<size_t>(std::numeric_limits<int32_t>::max());

void WriteMesh(LevelByteWriter& out, const TerrainMeshRecord& mesh)
{
    // Checked ahead of the narrowing casts below; a count that does not fit is still written cut
    // down, but Write then throws the bytes away.
    out.Fit(mesh.vertices.size(), kInt32Max, "vertex count");
    out.Fit(mesh.indices.size(), kInt32Max, "index count");
    out.Write(static_cast<int32_t>(mesh.vertices.size()));
    for (const auto& v : mesh.vertices)
        out.Vector2(v);
    out.Write(static_cast<int32_t>(mesh.indices.size()));
    for (int16_t index : mesh.indices)
        out.Write(index);
}

void WriteNode(LevelByteWriter& out, const LevelNode& node)
{
    if (node.group)
    {
        out.Fit(node.children.size(), static_cast<size_t>(std::numeric_limits<int16_t>::max()), "child count");
        // An empty group is written as -1, because 0 would make the reader take the node for an
        // object. Three children are written as 3.
        out.Write(static_cast<int16_t>(node.children.empty() ? -1 : static_cast<int16_t>(node.children.size())));
        out.Text(node.name);
        out.Vector3(node.position);
        // Children follow their group directly, each with its whole subtree, which is the order in
        // which ReadNode descends.
        for (const auto& child : node.children)
            WriteNode(out, child);
        return;
    }
    // Zero children marks an object node.
    out.Write(int16_t{0});
    out.Text(node.name);
    out.Write(node.prefabIndex);
    out.Vector3(node.position);
    out.Vector3(node.rotation);
    out.Vector3(node.scale);
    out.Write(node.recordKind);
    if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::TerrainPiece))
    {
        const TerrainPieceRecord& piece = node.terrain;
        out.Vector2(piece.textureOrigin);
        WriteMesh(out, piece.fill);
        out.Write(piece.fillColour);
        out.Write(piece.fillTextureIndex);
        WriteMesh(out, piece.outline);
        out.Fit(piece.edges.size(), kInt32Max, "edge entry count");
        out.Write(static_cast<int32_t>(piece.edges.size()));
        for (const auto& edge : piece.edges)
        {
            out.Write(edge.textureIndex);
            out.Vector2(edge.scale);
            out.Write(static_cast<uint8_t>(edge.flag ? 1 : 0));
            out.Write(edge.width);
        }
        // The image flag takes four bytes, while the edge and collider flags take one. An image
        // without bytes is written as flag 1 and length 0, which keeps it distinct from no image.
        out.Write(static_cast<int32_t>(piece.image ? 1 : 0));
        if (piece.image)
        {
            out.Fit(piece.image->size(), kInt32Max, "image length");
            out.Write(static_cast<int32_t>(piece.image->size()));
            out.Bytes(piece.image->data(), piece.image->size());
        }
        out.Write(static_cast<uint8_t>(piece.collider ? 1 : 0));
    }
    else if (node.recordKind == static_cast<uint8_t>(LevelRecordKind::Description))
    {
        out.Fit(node.description.size(), kInt32Max, "description length");
        out.Write(static_cast<int32_t>(node.description.size()));
        out.Bytes(node.description.data(), node.description.size());
    }
}
} // namespace

LevelDataResult LevelDataFormat::Read(std::span<const uint8_t> bytes, const LevelDataTables& tables)
{
    LevelDataResult result;
    // Empty input fails in the next read, as Truncated at byte 0.
    LevelByteReader in(bytes, tables);
    // A negative count reads no nodes, as a group's negative child count reads no children.
    const int32_t stated = in.Read<int32_t>("root count");
    // The count sits at byte 0, and a root, like a child, is assumed to take at least two bytes.
    const int32_t rootCount = stated < 0 ? 0 : in.Count(stated, 2, 0, "root count");
    result.data.roots.resize(static_cast<size_t>(rootCount));
    for (auto& root : result.data.roots)
    {
        ReadNode(in, root, 0);
        if (in.Failed())
            break;
    }
    // Also catches a failure in the root count itself, when the loop had no roots to visit.
    if (in.Failed())
    {
        result.error = in.Error();
        result.offset = in.ErrorOffset();
        result.message = in.Message() + " at byte " + std::to_string(result.offset);
        // Nodes read before the failure are dropped, so callers never see part of a level.
        result.data.roots.clear();
        return result;
    }
    // Bytes after the last root are not an error; the offset shows how many were used.
    result.offset = in.Offset();
    return result;
}

std::vector<uint8_t> LevelDataFormat::Write(const LevelData& data, std::string* error)
{
    LevelByteWriter out;
    out.Fit(data.roots.size(), kInt32Max, "root count");
    out.Write(static_cast<int32_t>(data.roots.size()));
    for (const auto& root : data.roots)
        WriteNode(out, root);
    // Tested once after the whole tree is written. On success *error is left untouched, so the
    // caller should not expect it to be cleared.
    if (!out.m_Error.empty())
    {
        if (error)
            *error = out.m_Error;
        return {};
    }
    // A member of a local object is not moved implicitly on return; without std::move the buffer
    // would be copied.
    return std::move(out.m_Bytes);
}

const char* LevelDataFormat::ErrorName(LevelDataError error)
{
    switch (error)
    {
    case LevelDataError::None:
        return "none";
    case LevelDataError::Truncated:
        return "truncated";
    case LevelDataError::BadCount:
        return "bad count";
    case LevelDataError::BadVarint:
        return "bad length";
    case LevelDataError::BadIndex:
        return "bad index";
    case LevelDataError::TooDeep:
        return "too deep";
    case LevelDataError::TooLarge:
        return "too large";
    case LevelDataError::OutOfRange:
        return "out of range";
    }
    // Reached only for a value outside the enum. Leaving out a default case lets compilers warn
    // when a new error has no name here.
    return "unknown";
}
