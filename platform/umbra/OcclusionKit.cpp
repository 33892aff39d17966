/*
 * Turns a scene's objects and their boxes into a self-contained byte block, and answers visibility
 * questions from such a block once it is loaded. BakeBlock casts sample rays and appends their
 * results after the table from WriteBlock, in the order ParseVisibility expects. Load checks the
 * layout before allocating, then keeps a parsed header and a copy of the block in one allocation,
 * which the queries read through the header's byte offsets. FindCell yields the cell index the
 * visibility queries take; they answer visible for missing data or an index out of range, so doubt
 * never hides anything.
 */
#include "platform/umbra/OcclusionKit.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Offsets count from the start of the block, not of this struct. With one object and a 2x1x1 grid,
// bounds start at 20, boxes at 56, object bits at 80 and cell bits at 88, in a block of 96 bytes.
struct OcclusionTome
{
    size_t size;
    uint32_t version;
    int32_t objectCount;
    // Visibility section, byte offsets into the block (0 without one).
    size_t boundsOffset;
    int32_t cells[3];
    size_t boxesOffset;
    size_t objectBitsOffset;
    size_t cellBitsOffset;
    // The block follows.
};

namespace
{
// Assembles the word lowest byte first, so neither the host's byte order nor the pointer's
// alignment matters. Each byte is widened before its shift to keep the top one out of a signed
// int's sign bit.
uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

float ReadFloat(const uint8_t* bytes)
{
    const uint32_t word = ReadWord(bytes);
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

void WriteWord(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize(at + 4);
    WriteWord(out.data() + at, value);
}

void AppendFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    AppendWord(out, word);
}

const uint8_t* BlockOf(const OcclusionTome* tome)
{
    return reinterpret_cast<const uint8_t*>(tome + 1);
}

// Rounds up to whole words: 33 bits take 2 words, 0 bits take none.
size_t WordsFor(size_t bits)
{
    return (bits + 31) / 32;
}

int CellCount(const OcclusionTome* tome)
{
    return tome->cells[0] * tome->cells[1] * tome->cells[2];
}

// Bit 37 is bit 5 of the second word, at byte offset 4. There is no range check here, so callers
// must check the index first.
bool TestBit(const uint8_t* words, size_t bit)
{
    return (ReadWord(words + (bit / 32) * 4) >> (bit % 32)) & 1u;
}

// Reads and checks the visibility section at offset; false when it does not fit.
bool ParseVisibility(OcclusionTome& tome, const uint8_t* bytes, size_t byteCount, size_t offset)
{
    // Magic, six bounds floats and three cell counts must be present before any is read. The
    // subtraction relies on offset not exceeding byteCount, which Load has already established.
    if (byteCount - offset < 4 + 24 + 12 || ReadWord(bytes + offset) != occlusion_kit::kGridMagic)
        return false;
    const size_t boundsOffset = offset + 4;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = ReadFloat(bytes + boundsOffset + size_t(axis) * 4);
        const float high = ReadFloat(bytes + boundsOffset + 12 + size_t(axis) * 4);
        // An empty or inverted axis is refused too, because the queries divide by the cell size.
        if (!std::isfinite(low) || !std::isfinite(high) || !(low < high))
            return false;
    }
    size_t cells = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const uint32_t n = ReadWord(bytes + boundsOffset + 24 + size_t(axis) * 4);
        // Bounding each count before multiplying, and the product after each step, keeps the
        // running product too small to overflow.
        if (n == 0 || n > uint32_t(occlusion_kit::kMaxCells))
            return false;
        tome.cells[axis] = int32_t(n);
        cells *= n;
        if (cells > size_t(occlusion_kit::kMaxCells))
            return false;
    }
    const size_t objects = size_t(tome.objectCount);
    const size_t boxesOffset = boundsOffset + 36;
    const size_t objectBitsOffset = boxesOffset + objects * 24;
    const size_t cellBitsOffset = objectBitsOffset + cells * WordsFor(objects) * 4;
    const size_t end = cellBitsOffset + cells * WordsFor(cells) * 4;
    // The sizes must match exactly, so trailing bytes are refused as well as missing ones. This is
    // what lets the queries index the tables after checking only the cell and object numbers.
    if (end != byteCount)
        return false;
    // The offsets are stored only once everything has passed; a nonzero boundsOffset is what
    // HasVisibility tests.
    tome.boundsOffset = boundsOffset;
    tome.boxesOffset = boxesOffset;
    tome.objectBitsOffset = objectBitsOffset;
    tome.cellBitsOffset = cellBitsOffset;
    return true;
}

// --- Baking ---

struct Vec
{
    float x, y, z;
};

Vec Centre(const occlusion_kit::Box& b)
{
    return {(b.min[0] + b.max[0]) * 0.5F, (b.min[1] + b.max[1]) * 0.5F, (b.min[2] + b.max[2]) * 0.5F};
}

// The centre, the corners and (with faces) the face centres, pulled 10% towards the
// centre so that they lie inside the box.
void SamplePoints(const occlusion_kit::Box& b, bool faces, std::vector<Vec>& out)
{
    out.clear();
    const Vec c = Centre(b);
    out.push_back(c);
    // For a box from 0 to 10 on an axis, the centre is 5 and the sides move to 0.5 and 9.5.
    auto inset = [&](float x, float y, float z) { out.push_back({c.x + (x - c.x) * 0.9F, c.y + (y - c.y) * 0.9F, c.z + (z - c.z) * 0.9F}); };
    // The low three bits of i pick the low or high side on x, y and z, which gives all eight
    // corners.
    for (int i = 0; i < 8; ++i)
        inset((i & 1) ? b.max[0] : b.min[0], (i & 2) ? b.max[1] : b.min[1], (i & 4) ? b.max[2] : b.min[2]);
    if (faces)
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                float p[3] = {c.x, c.y, c.z};
                p[axis] = side == 0 ? b.min[axis] : b.max[axis];
                inset(p[0], p[1], p[2]);
            }
}

bool Contains(const occlusion_kit::Box& b, const Vec& p)
{
    return p.x >= b.min[0] && p.x <= b.max[0] && p.y >= b.min[1] && p.y <= b.max[1] && p.z >= b.min[2] &&
           p.z <= b.max[2];
}

// Whether the open segment from p to q passes through the box.
bool SegmentHitsBox(const Vec& p, const Vec& q, const occlusion_kit::Box& b)
{
    const float start[3] = {p.x, p.y, p.z};
    const float delta[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
    float t0 = 0.0F, t1 = 1.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A segment parallel to the planes would divide by almost zero, so it only has to start
        // between them.
        if (std::fabs(delta[axis]) < 1e-9F)
        {
            if (start[axis] < b.min[axis] || start[axis] > b.max[axis])
                return false;
            continue;
        }
        float a = (b.min[axis] - start[axis]) / delta[axis];
        float c = (b.max[axis] - start[axis]) / delta[axis];
        // When the segment runs towards lower values it meets the max plane first.
        if (a > c)
            std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1)
            return false;
    }
    // A box touched only at the very start or end of the segment does not count as a hit.
    return t1 > 1e-4F && t0 < 1.0F - 1e-4F;
}

// Some ray from the from-points to the to-points passes no occluder other than skip.
bool AnyClearRay(const std::vector<Vec>& from, const std::vector<Vec>& to, const occlusion_kit::Box* occluders,
                 int occluderCount, int skip)
{
    for (const Vec& p : from)
        for (const Vec& q : to)
        {
            bool blocked = false;
            // An occluder around the start point is ignored, otherwise a sample inside a box could
            // see nothing. Bakes pass the target object as skip so that it does not hide itself,
            // or -1 to skip none.
            for (int i = 0; i < occluderCount && !blocked; ++i)
                blocked = i != skip && !Contains(occluders[i], p) && SegmentHitsBox(p, q, occluders[i]);
            if (!blocked)
                return true;
        }
    return false;
}

occlusion_kit::Box CellBox(const occlusion_kit::Box& bounds, const int cells[3], int index)
{
    // x varies fastest, then y, then z, the same numbering FindCell produces. In a 4x3x2 grid,
    // index 17 is (1, 1, 1), and 1 + 4 * (1 + 3 * 1) gives 17 again.
    const int coords[3] = {index % cells[0], (index / cells[0]) % cells[1], index / (cells[0] * cells[1])};
    occlusion_kit::Box box;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float size = (bounds.max[axis] - bounds.min[axis]) / float(cells[axis]);
        box.min[axis] = bounds.min[axis] + size * float(coords[axis]);
        box.max[axis] = box.min[axis] + size;
    }
    return box;
}
} // namespace

namespace occlusion_kit
{
OcclusionTome* Load(const uint8_t* bytes, size_t byteCount)
{
    // The length test comes before the first read and also keeps the subtraction below from
    // wrapping around.
    if (bytes == nullptr || byteCount < kHeaderBytes || ReadWord(bytes) != kMagic)
        return nullptr;
    const uint32_t objectCount = ReadWord(bytes + 8);
    // The table must lie inside the block.
    if (objectCount > (byteCount - kHeaderBytes) / 4)
        return nullptr;
    // Zeroed, so a block that ends with its table keeps boundsOffset at 0 and counts as having no
    // visibility.
    OcclusionTome parsed{};
    parsed.size = byteCount;
    // An older version does not make loading fail; callers find out through IsDeprecated.
    parsed.version = ReadWord(bytes + 4);
    parsed.objectCount = int32_t(objectCount);
    const size_t tableEnd = kHeaderBytes + size_t(objectCount) * 4;
    // Anything after the table is a visibility section, which must be whole.
    if (tableEnd != byteCount && !ParseVisibility(parsed, bytes, byteCount, tableEnd))
        return nullptr;
    void* memory = MallocWithLabel(sizeof(OcclusionTome) + byteCount, 16, kMemPVS, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    OcclusionTome* tome = static_cast<OcclusionTome*>(memory);
    *tome = parsed;
    // Offsets were measured from the start of the input, so they hold unchanged in this copy, and
    // the caller's buffer is not needed afterwards.
    std::memcpy(tome + 1, bytes, byteCount);
    return tome;
}

bool IsDeprecated(const OcclusionTome* tome)
{
    return tome != nullptr && tome->version < kFormatVersion;
}

size_t GetSize(const OcclusionTome* tome)
{
    return tome != nullptr ? tome->size : 0;
}

const uint8_t* GetData(const OcclusionTome* tome)
{
    return tome != nullptr ? BlockOf(tome) : nullptr;
}

int GetObjectCount(const OcclusionTome* tome)
{
    return tome != nullptr ? tome->objectCount : 0;
}

int32_t GetObjectUserID(const OcclusionTome* tome, int index)
{
    if (tome == nullptr || index < 0 || index >= tome->objectCount)
        return -1;
    return int32_t(ReadWord(BlockOf(tome) + kHeaderBytes + size_t(index) * 4));
}

void Free(OcclusionTome* tome)
{
    if (tome != nullptr)
        FreeWithLabel(tome, kMemPVS);
}

bool HasVisibility(const OcclusionTome* tome)
{
    return tome != nullptr && tome->boundsOffset != 0;
}

bool GetBounds(const OcclusionTome* tome, Box& out)
{
    if (!HasVisibility(tome))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        out.min[i] = ReadFloat(BlockOf(tome) + tome->boundsOffset + size_t(i) * 4);
        out.max[i] = ReadFloat(BlockOf(tome) + tome->boundsOffset + 12 + size_t(i) * 4);
    }
    return true;
}

bool GetObjectBox(const OcclusionTome* tome, int index, Box& out)
{
    if (!HasVisibility(tome) || index < 0 || index >= tome->objectCount)
        return false;
    const uint8_t* at = BlockOf(tome) + tome->boxesOffset + size_t(index) * 24;
    for (int i = 0; i < 3; ++i)
    {
        out.min[i] = ReadFloat(at + size_t(i) * 4);
        out.max[i] = ReadFloat(at + 12 + size_t(i) * 4);
    }
    return true;
}

int FindCell(const OcclusionTome* tome, const float point[3])
{
    Box bounds;
    if (!GetBounds(tome, bounds))
        return -1;
    int coords[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        // Written as a negated test so that a NaN coordinate also counts as outside.
        if (!(point[axis] >= bounds.min[axis] && point[axis] <= bounds.max[axis]))
            return -1;
        const float size = (bounds.max[axis] - bounds.min[axis]) / float(tome->cells[axis]);
        // A point on the upper bound would land one past the last cell: with bounds 0 to 10 and
        // five cells, 10 / 2 gives 5, clamped to 4.
        coords[axis] = std::min(int((point[axis] - bounds.min[axis]) / size), tome->cells[axis] - 1);
    }
    return coords[0] + tome->cells[0] * (coords[1] + tome->cells[1] * coords[2]);
}

bool IsObjectVisibleFromCell(const OcclusionTome* tome, int cell, int index)
{
    if (!HasVisibility(tome))
        return true;
    // The -1 that FindCell returns for an outside point ends up here and reads as visible.
    if (cell < 0 || cell >= CellCount(tome) || index < 0 || index >= tome->objectCount)
        return true;
    const size_t words = WordsFor(size_t(tome->objectCount));
    return TestBit(BlockOf(tome) + tome->objectBitsOffset + size_t(cell) * words * 4, size_t(index));
}

bool IsBoxVisibleFromCell(const OcclusionTome* tome, int cell, const Box& box)
{
    Box bounds;
    if (!GetBounds(tome, bounds) || cell < 0 || cell >= CellCount(tome))
        return true;
    int low[3], high[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(box.min[axis] >= bounds.min[axis] && box.max[axis] <= bounds.max[axis]))
            return true;
        const float size = (bounds.max[axis] - bounds.min[axis]) / float(tome->cells[axis]);
        // Both ends are inclusive: with cells of size 2 starting at 0, a box from 3 to 7 covers
        // cells 1 to 3.
        low[axis] = std::min(int((box.min[axis] - bounds.min[axis]) / size), tome->cells[axis] - 1);
        high[axis] = std::min(int((box.max[axis] - bounds.min[axis]) / size), tome->cells[axis] - 1);
    }
    const size_t cells = size_t(CellCount(tome));
    const uint8_t* row = BlockOf(tome) + tome->cellBitsOffset + size_t(cell) * WordsFor(cells) * 4;
    for (int z = low[2]; z <= high[2]; ++z)
        for (int y = low[1]; y <= high[1]; ++y)
            for (int x = low[0]; x <= high[0]; ++x)
                if (TestBit(row, size_t(x + tome->cells[0] * (y + tome->cells[1] * z))))
                    return true;
    return false;
}

bool IsShadowCasterVisibleFromCell(const OcclusionTome* tome, int cell, const Box& box, const float direction[3],
                                   float length)
{
    Box bounds;
    if (!GetBounds(tome, bounds) || cell < 0 || cell >= CellCount(tome))
        return true;
    Box sweep = box;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A caster reaching outside the baked bounds may shadow what lies there.
        if (!(box.min[axis] >= bounds.min[axis] && box.max[axis] <= bounds.max[axis]))
            return true;
        const float moved = direction[axis] * length;
        // The sweep is the axis-aligned box around the start and end positions: 4 to 5 moved by -3
        // becomes 1 to 5. Clamping is needed because IsBoxVisibleFromCell reports any box reaching
        // outside the bounds as visible.
        sweep.min[axis] = std::max(std::min(box.min[axis], box.min[axis] + moved), bounds.min[axis]);
        sweep.max[axis] = std::min(std::max(box.max[axis], box.max[axis] + moved), bounds.max[axis]);
    }
    return IsBoxVisibleFromCell(tome, cell, sweep);
}

size_t WriteBlock(const int32_t* userIDs, int count, uint8_t* out, size_t outCapacity)
{
    if (count < 0)
        return 0;
    const size_t size = kHeaderBytes + size_t(count) * 4;
    // Nothing is written unless the whole block fits, yet the needed size is still returned, so a
    // call with null measures it. Three ids need 24 bytes.
    if (out == nullptr || outCapacity < size)
        return size;
    WriteWord(out, kMagic);
    WriteWord(out + 4, kFormatVersion);
    WriteWord(out + 8, uint32_t(count));
    for (int i = 0; i < count; ++i)
        WriteWord(out + kHeaderBytes + size_t(i) * 4, uint32_t(userIDs[i]));
    return size;
}

bool BakeBlock(const int32_t* userIDs, const Box* objectBoxes, int count, const Box& bounds, const int cells[3],
               std::vector<uint8_t>& out)
{
    out.clear();
    if (count < 0 || (count > 0 && (userIDs == nullptr || objectBoxes == nullptr)))
        return false;
    size_t cellCount = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (cells[axis] <= 0 || !(bounds.min[axis] < bounds.max[axis]))
            return false;
        cellCount *= size_t(cells[axis]);
        if (cellCount > size_t(kMaxCells))
            return false;
    }
    // The first call only measures; the second fills the buffer. Everything after is appended, so
    // the order of the appends is the file layout that ParseVisibility checks.
    out.resize(WriteBlock(userIDs, count, nullptr, 0));
    WriteBlock(userIDs, count, out.data(), out.size());
    AppendWord(out, kGridMagic);
    for (float v : bounds.min)
        AppendFloat(out, v);
    for (float v : bounds.max)
        AppendFloat(out, v);
    for (int axis = 0; axis < 3; ++axis)
        AppendWord(out, uint32_t(cells[axis]));
    for (int i = 0; i < count; ++i)
    {
        for (float v : objectBoxes[i].min)
            AppendFloat(out, v);
        for (float v : objectBoxes[i].max)
            AppendFloat(out, v);
    }

    // Cell samples are computed once because both the object pass and the cell pass use them.
    std::vector<std::vector<Vec>> cellPoints(cellCount);
    for (size_t c = 0; c < cellCount; ++c)
        SamplePoints(CellBox(bounds, cells, int(c)), false, cellPoints[c]);
    std::vector<Vec> targetPoints;
    const size_t objectWords = WordsFor(size_t(count));
    std::vector<uint32_t> objectBits(cellCount * objectWords, 0);
    for (int i = 0; i < count; ++i)
    {
        SamplePoints(objectBoxes[i], true, targetPoints);
        for (size_t c = 0; c < cellCount; ++c)
            if (AnyClearRay(cellPoints[c], targetPoints, objectBoxes, count, i))
                objectBits[c * objectWords + size_t(i) / 32] |= 1u << (size_t(i) % 32);
    }
    const size_t cellWords = WordsFor(cellCount);
    std::vector<uint32_t> cellBits(cellCount * cellWords, 0);
    // Each pair is tested once and recorded in both rows, so the table is symmetric. A cell always
    // sees itself, even if boxes fill it.
    for (size_t a = 0; a < cellCount; ++a)
        for (size_t b = a; b < cellCount; ++b)
            if (a == b || AnyClearRay(cellPoints[a], cellPoints[b], objectBoxes, count, -1))
            {
                cellBits[a * cellWords + b / 32] |= 1u << (b % 32);
                cellBits[b * cellWords + a / 32] |= 1u << (a % 32);
            }
    for (uint32_t word : objectBits)
        AppendWord(out, word);
    for (uint32_t word : cellBits)
        AppendWord(out, word);
    return true;
}
} // namespace occlusion_kit
