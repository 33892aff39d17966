/*
 * Turns an indexed triangle list into one long triangle strip while keeping the winding. Init
 * finds neighbouring faces by sorting their edges; BuildStrips then starts from the faces with the
 * fewest neighbours, grows a strip from each one still unused and joins the strips with repeated
 * vertices. Init must succeed first, and it refuses meshes in which more than two faces share an
 * edge. The resulting list points into the builder, so it has to be copied before the builder is
 * reused or destroyed, as Stripify does.
 */
#include "Runtime/Meshes/StripBuilder.h"

#include "Runtime/Meshes/TriangleStrips.h"

#include <algorithm>
#include <numeric>

// Radix sort, lowest byte first, that orders ranks and leaves the keys in place: keys 3, 1, 2 give
// 1, 2, 0. It starts from the ranks of the previous call with the same count and is stable, so
// successive calls sort by several keys, the last one weighing most. The returned pointer holds
// until the next call.
const uint32_t* RankSorter::Sort(const uint32_t* keys, uint32_t count, bool isSigned)
{
    if (count != m_Count)
    {
        // A permutation of another count cannot be a starting order.
        m_Ranks.resize(count);
        m_Ranks2.resize(count);
        std::iota(m_Ranks.begin(), m_Ranks.end(), 0u);
        m_Count = count;
    }
    // Byte counts do not depend on the order of the keys, so one pass serves all four rounds and
    // tests for sorted input as well.
    uint32_t histogram[4][256] = {};
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[m_Ranks[i]];
        for (int b = 0; b < 4; ++b)
            ++histogram[b][(key >> (8 * b)) & 0xFF];
        if (i > 0 && sorted)
        {
            const uint32_t previous = keys[m_Ranks[i - 1]];
            sorted = isSigned ? int32_t(previous) <= int32_t(key) : previous <= key;
        }
    }
    if (sorted)
        return m_Ranks.data();
    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* counts = histogram[b];
        if (count > 0 && counts[(keys[m_Ranks[0]] >> (8 * b)) & 0xFF] == count)
            continue; // every key has the same byte
        uint32_t offsets[256];
        // In the top byte, values 128 to 255 belong to negative numbers and get the first places:
        // -1 has top byte 255 and must still come before 0.
        if (isSigned && b == 3)
        {
            uint32_t running = 0;
            for (int v = 128; v < 256; ++v)
                offsets[v] = running, running += counts[v];
            for (int v = 0; v < 128; ++v)
                offsets[v] = running, running += counts[v];
        }
        else
        {
            uint32_t running = 0;
            for (int v = 0; v < 256; ++v)
                offsets[v] = running, running += counts[v];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = m_Ranks[i];
            m_Ranks2[offsets[(keys[index] >> (8 * b)) & 0xFF]++] = index;
        }
        // Swapping after each round that ran keeps the newest order in m_Ranks, also when other
        // rounds were skipped.
        m_Ranks.swap(m_Ranks2);
    }
    return m_Ranks.data();
}

// The result is also the slot in the face's link array: 0 for v0-v1, 1 for v0-v2, 2 for v1-v2.
// Direction is ignored.
int TriangleAdjacency::EdgeIndexInFace(const AdjacencyFace& face, uint32_t a, uint32_t b)
{
    auto same = [&](uint32_t p, uint32_t q) { return (p == a && q == b) || (p == b && q == a); };
    if (same(face.v[0], face.v[1]))
        return 0;
    if (same(face.v[0], face.v[2]))
        return 1;
    if (same(face.v[1], face.v[2]))
        return 2;
    return -1;
}

// Falls back to the first vertex when a face repeats one: face 4, 7, 7 with edge 4-7 has no third
// vertex and gives 4.
uint32_t TriangleAdjacency::ThirdVertex(const AdjacencyFace& face, uint32_t a, uint32_t b)
{
    for (uint32_t v : face.v)
        if (v != a && v != b)
            return v;
    return face.v[0];
}

// Tests the edge in winding order v0, v1, v2, v0. Two neighbours wound alike run along their
// shared edge in opposite directions, which WalkStrip relies on.
bool TriangleAdjacency::DirectedEdgeInFace(const AdjacencyFace& face, uint32_t p, uint32_t q)
{
    return (face.v[0] == p && face.v[1] == q) || (face.v[2] == p && face.v[0] == q) ||
           (face.v[1] == p && face.v[2] == q);
}

void ChunkedIntList::StartBlock()
{
    // Records the last block as completely used, so a new block may be started only when that one
    // is full.
    if (!m_Blocks.empty())
        m_Blocks.back().bytesUsed = m_Blocks.back().capacity;
    Block block;
    block.capacity = m_Blocks.empty() ? kFirstBlockBytes : m_Blocks.back().capacity * 2;
    block.storage.reset(new uint32_t[block.capacity / 4]);
    m_Blocks.push_back(std::move(block));
    m_Cursor = m_Blocks.back().storage.get();
    m_BlockEnd = m_Cursor + m_Blocks.back().capacity / 4;
}

// Closed blocks have their size stored; the last one is measured from the write cursor.
uint32_t ChunkedIntList::BytesUsed(size_t block) const
{
    if (block + 1 < m_Blocks.size())
        return m_Blocks[block].bytesUsed;
    return uint32_t(m_Cursor - m_Blocks[block].storage.get()) * 4;
}

// Copies the blocks into one array on each call. Values appended later are not in it, and the
// pointer holds until the next GetLinear or Clear.
const uint32_t* ChunkedIntList::GetLinear()
{
    m_Linear.clear();
    m_Linear.reserve(m_Count);
    for (size_t b = 0; b < m_Blocks.size(); ++b)
        m_Linear.insert(m_Linear.end(), m_Blocks[b].storage.get(), m_Blocks[b].storage.get() + BytesUsed(b) / 4);
    return m_Linear.data();
}

void ChunkedIntList::Clear()
{
    m_Blocks.clear();
    m_Linear.clear();
    m_Cursor = m_BlockEnd = nullptr;
    m_Count = 0;
}

void TriangleAdjacency::AddFace(uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t f = uint32_t(m_Faces.size());
    AdjacencyFace face;
    face.v[0] = a, face.v[1] = b, face.v[2] = c;
    face.link[0] = face.link[1] = face.link[2] = kNoLink;
    m_Faces.push_back(face);
    // Ends are stored in ascending order so that both faces of an edge produce the same pair: face
    // 5, 2, 9 adds (2, 5), (5, 9) and (2, 9).
    m_Edges.push_back({std::min(a, b), std::max(a, b), f});
    m_Edges.push_back({std::min(a, c), std::max(a, c), f});
    m_Edges.push_back({std::min(b, c), std::max(b, c), f});
}

bool TriangleAdjacency::LinkFaces(uint32_t f, uint32_t g, uint32_t lower, uint32_t higher)
{
    const int ef = EdgeIndexInFace(m_Faces[f], lower, higher);
    const int eg = EdgeIndexInFace(m_Faces[g], lower, higher);
    if (ef < 0 || eg < 0)
        return false;
    // A link holds the neighbour's index in the low 30 bits and its edge slot in the top two: face
    // 7, slot 2 is 0x80000007.
    m_Faces[f].link[ef] = g | (uint32_t(eg) << 30);
    m_Faces[g].link[eg] = f | (uint32_t(ef) << 30);
    return true;
}

// Sorting brings equal edges together, so the length of a run tells how many faces share the edge:
// one is a border and stays unlinked, two are linked, more make the build fail.
bool TriangleAdjacency::LinkSharedEdges()
{
    const uint32_t edgeCount = uint32_t(m_Edges.size());
    std::vector<uint32_t> keys(edgeCount);
    RankSorter sorter;
    // By face, then lower, then higher vertex: the order is (higher, lower, face).
    for (uint32_t e = 0; e < edgeCount; ++e)
        keys[e] = m_Edges[e].face;
    // The three sorts must use the same sorter, since each begins from the order the one before
    // left behind.
    sorter.Sort(keys.data(), edgeCount, false);
    for (uint32_t e = 0; e < edgeCount; ++e)
        keys[e] = m_Edges[e].lower;
    sorter.Sort(keys.data(), edgeCount, false);
    for (uint32_t e = 0; e < edgeCount; ++e)
        keys[e] = m_Edges[e].higher;
    const uint32_t* order = sorter.Sort(keys.data(), edgeCount, false);

    bool linked = true;
    uint32_t run = 0;
    while (run < edgeCount && linked)
    {
        const AdjacencyEdge& first = m_Edges[order[run]];
        uint32_t end = run + 1;
        while (end < edgeCount && m_Edges[order[end]].lower == first.lower && m_Edges[order[end]].higher == first.higher)
            ++end;
        if (end - run > 2)
            linked = false; // non-manifold edge
        else if (end - run == 2)
            linked = LinkFaces(first.face, m_Edges[order[run + 1]].face, first.lower, first.higher);
        run = end;
    }
    m_Edges.clear();
    m_Edges.shrink_to_fit();
    return linked;
}

bool TriangleAdjacency::Build(const uint32_t* indices, uint32_t faceCount)
{
    m_Faces.clear();
    m_Edges.clear();
    m_Faces.reserve(faceCount);
    m_Edges.reserve(size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f)
        AddFace(indices[f * 3], indices[f * 3 + 1], indices[f * 3 + 2]);
    if (LinkSharedEdges())
        return true;
    // Some faces may already be linked when the build fails, so none are kept.
    m_Faces.clear();
    return false;
}

bool StripBuilder::Init(const uint32_t* indices, uint32_t faceCount)
{
    // Face indices live in 30 bits of a link.
    m_Ready = faceCount < (1u << 30) && m_Adjacency.Build(indices, faceCount);
    return m_Ready;
}

// Grows a strip from edge x-y of the face and returns its vertex count; the faces passed number
// two fewer. Parity flips with each face because a strip alternates its winding. Faces (0, 1, 2)
// and (2, 1, 3), entered at 0-1 with parity 0, give 0, 1, 2, 3.
uint32_t StripBuilder::WalkStrip(uint32_t face, uint32_t x, uint32_t y, uint32_t* strip, uint32_t* faces, int parity)
{
    const std::vector<AdjacencyFace>& all = m_Adjacency.Faces();
    strip[0] = x;
    strip[1] = y;
    uint32_t n = 2;
    for (;;)
    {
        const AdjacencyFace& current = all[face];
        const uint32_t z = TriangleAdjacency::ThirdVertex(current, x, y);
        strip[n] = z;
        faces[n - 2] = face;
        m_Trial[face] = m_TrialNumber;
        ++n;
        parity ^= 1;
        const int edge = TriangleAdjacency::EdgeIndexInFace(current, y, z);
        if (edge < 0 || current.link[edge] == TriangleAdjacency::kNoLink)
            break;
        const uint32_t next = current.link[edge] & 0x3FFFFFFFu;
        // After the first face parity is 1, and a neighbour wound alike must contain z to y, as 2
        // to 1 in the example; on the following face the test turns round.
        const bool directed = parity == 1 ? TriangleAdjacency::DirectedEdgeInFace(all[next], z, y)
                                          : TriangleAdjacency::DirectedEdgeInFace(all[next], y, z);
        // The trial mark stops a strip from entering a face twice, including a face linked to
        // itself because it repeats a vertex.
        if (m_Used[next] != 0 || m_Trial[next] == m_TrialNumber || !directed)
            break;
        face = next;
        x = y;
        y = z;
    }
    return n;
}

uint32_t StripBuilder::FindLongestStrip(uint32_t start)
{
    const uint32_t faceCount = uint32_t(m_Adjacency.Faces().size());
    const AdjacencyFace& face = m_Adjacency.Faces()[start];
    // All three edges follow the face's winding, as a walk starting with parity 0 expects.
    const uint32_t edges[3][2] = {{face.v[0], face.v[1]}, {face.v[2], face.v[0]}, {face.v[1], face.v[2]}};
    std::vector<uint32_t> bestStrip, bestFaces;
    uint32_t bestLength = 0, bestForward = 0;
    m_WorkStrip.resize(size_t(faceCount) + 5);
    m_WorkFaces.resize(size_t(faceCount) + 2);
    for (const auto& edge : edges)
    {
        uint32_t* strip = m_WorkStrip.data();
        uint32_t* faces = m_WorkFaces.data();
        // A new number invalidates the marks of earlier trials without clearing the array. Both
        // walks of a trial share it, so the backward one cannot take faces of the forward one.
        ++m_TrialNumber;
        const uint32_t forward = WalkStrip(start, edge[0], edge[1], strip, faces, 0);
        std::reverse(strip, strip + forward);
        std::reverse(faces, faces + (forward - 2));
        // After the reversal the start face lies at the end, and the second walk rewrites it and
        // carries on across its other side. Its three vertices are counted by both walks, hence
        // the 3 subtracted from the length.
        const uint32_t backward =
            WalkStrip(start, strip[forward - 3], strip[forward - 2], strip + (forward - 3), faces + (forward - 3), 1);
        const uint32_t length = forward + backward - 3;
        if (length > bestLength)
        {
            bestLength = length;
            bestForward = forward;
            bestStrip.assign(strip, strip + length);
            bestFaces.assign(faces, faces + (length - 2));
        }
    }
    for (uint32_t i = 0; i + 2 < bestLength; ++i)
        m_Used[bestFaces[i]] = 1;
    bestStrip.resize(bestLength);
    // An even forward count leaves the start face at an odd position, where its reversed order is
    // right. An odd count would flip the winding.
    if ((bestForward & 1u) != 0)
    {
        if (bestLength == 3 || bestLength == 4)
        {
            // For one or two triangles a swap is enough: 2, 1, 0 becomes 2, 0, 1, without an extra
            // vertex.
            std::swap(bestStrip[1], bestStrip[2]);
        }
        else
        {
            std::reverse(bestStrip.begin(), bestStrip.end());
            // Reversed, the start face sits at length minus forward; if that is odd, a repeated
            // first vertex moves it to an even position.
            if (((bestLength - bestForward) & 1u) != 0)
                bestStrip.insert(bestStrip.begin(), bestStrip.front());
        }
    }
    for (uint32_t index : bestStrip)
        m_StripIndices.Append(index);
    m_StripLengths.Append(uint32_t(bestStrip.size()));
    ++m_StripCount;
    // Counts faces, not vertices, so a vertex added for winding does not affect the caller's
    // total.
    return bestLength - 2;
}

void StripBuilder::JoinStrips(StripList& out)
{
    const uint32_t* lengths = m_StripLengths.GetLinear();
    const uint32_t* indices = m_StripIndices.GetLinear();
    m_JoinedIndices.Clear();
    m_JoinedLength = 0;
    uint32_t last = 0;
    auto append = [&](uint32_t index)
    {
        m_JoinedIndices.Append(index);
        last = index;
        ++m_JoinedLength;
    };
    size_t offset = 0;
    for (uint32_t i = 0; i < m_StripCount; ++i)
    {
        const uint32_t* strip = indices + offset;
        uint32_t length = lengths[i];
        offset += length;
        if (i > 0 && length > 0)
        {
            // Repeating the last vertex and the next strip's first one gives triangles without
            // area, which draw nothing.
            append(last);
            append(strip[0]);
            // The next strip must start at an even position to keep its winding. Joining 0, 1, 2
            // and 5, 6, 7 gives 0, 1, 2, 2, 5, 5, 5, 6, 7. A strip that already repeats its first
            // vertex drops one instead.
            if ((m_JoinedLength & 1u) != 0)
            {
                if (length > 1 && strip[0] == strip[1])
                    ++strip, --length;
                else
                    append(strip[0]);
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            append(strip[k]);
    }
    out.stripCount = 1;
    out.lengths = &m_JoinedLength;
    out.indices = m_JoinedIndices.GetLinear();
}

bool StripBuilder::BuildStrips(StripList& out)
{
    out = StripList();
    if (!m_Ready)
        return false;
    const std::vector<AdjacencyFace>& faces = m_Adjacency.Faces();
    const uint32_t faceCount = uint32_t(faces.size());
    std::vector<uint32_t> linkCounts(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
        for (uint32_t link : faces[f].link)
            linkCounts[f] += link != TriangleAdjacency::kNoLink ? 1 : 0;
    // Faces with few links come first, because they have few ways of being reached by a later
    // strip.
    RankSorter sorter;
    const uint32_t* order = sorter.Sort(linkCounts.data(), faceCount, true);
    const std::vector<uint32_t> sortedFaces(order, order + faceCount);

    // All state of a run is reset here, so strips can be built again after a single Init.
    m_Used.assign(faceCount, 0);
    m_Trial.assign(faceCount, 0);
    m_TrialNumber = 0;
    m_StripCount = 0;
    m_StripLengths.Clear();
    m_StripIndices.Clear();
    uint32_t covered = 0;
    for (uint32_t f : sortedFaces)
    {
        if (covered >= faceCount)
            break;
        if (m_Used[f] != 0)
            continue;
        // Each call uses at least its start face, so every face ends up in some strip.
        covered += FindLongestStrip(f);
    }
    m_Used.clear();
    m_Trial.clear();
    JoinStrips(out);
    return true;
}

// Indices beyond the last full triangle are ignored: a count of 7 gives two faces. On failure the
// output is left empty.
bool Stripify(const uint32_t* indices, int count, std::vector<uint32_t>& out)
{
    out.clear();
    if (count <= 0 || indices == nullptr)
        return false;
    StripBuilder builder;
    StripList strips;
    if (!builder.Init(indices, uint32_t(count / 3)) || !builder.BuildStrips(strips) || strips.stripCount != 1)
        return false;
    out.assign(strips.indices, strips.indices + strips.lengths[0]);
    return true;
}
