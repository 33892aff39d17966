/*
 * Serialises a linked graph to one block of bytes and parses it back. The writer emits header,
 * inputs, sources and outputs in that order and fills in the total size last. The reader takes the
 * same fields in the same order, so a change to one function must be mirrored in the other. It
 * builds a local graph and hands it over only at the very end, so a failed read leaves the
 * caller's graph as it was.
 */
#include "platform/substance/detail/LinkedBinary.h"

#include "platform/substance/detail/ByteStream.h"

#include <cmath>

namespace substance::detail
{
namespace
{
constexpr char kLinkedMagic[4] = {'Z', 'S', 'B', 'L'};
constexpr uint32_t kLinkedVersion = 1;
} // namespace

std::vector<uint8_t> WriteLinked(const LinkedGraph& graph)
{
    ByteWriter writer;
    for (char c : kLinkedMagic)
        writer.Bytes().push_back(static_cast<uint8_t>(c));
    writer.U32(kLinkedVersion);
    writer.U32(0); // total size, patched below
    writer.U32(static_cast<uint32_t>(graph.inputs.size()));
    for (const LinkedInput& input : graph.inputs)
    {
        writer.U32(input.decl.identifier);
        writer.U32(input.decl.type);
        writer.Str(input.decl.name);
        for (float value : input.decl.defaults)
            writer.F32(value);
        writer.U32(input.constant ? 1 : 0);
    }
    writer.U32(static_cast<uint32_t>(graph.sources.size()));
    for (const OutputDecl& source : graph.sources)
    {
        writer.U32(source.identifier);
        writer.U32(static_cast<uint32_t>(source.generator));
        for (uint32_t param : source.params)
            writer.U32(param);
    }
    writer.U32(static_cast<uint32_t>(graph.outputs.size()));
    for (const LinkedOutput& output : graph.outputs)
    {
        writer.U32(output.identifier);
        writer.U32(output.format);
        writer.U32(output.mipCount);
        for (const ChannelEntry& entry : output.channels.entries)
        {
            writer.U32(entry.sourceOutput);
            writer.U32(entry.sourceChannel);
            writer.F32(entry.low);
            writer.F32(entry.high);
        }
        writer.U32(output.channels.levelsApply);
    }
    // Offset 8 follows the 4 magic bytes and the 4-byte version. The size includes the 12 header
    // bytes.
    writer.PatchU32(8, static_cast<uint32_t>(writer.Size()));
    return std::move(writer.Bytes());
}

int ReadLinked(const void* bytes, size_t byteCount, LinkedGraph& out)
{
    if (bytes == nullptr)
        return kErrorInvalidArgument;
    // Zero passes because the size then comes from the header; the caller must guarantee that the
    // header is readable.
    if (byteCount != 0 && byteCount < 12)
        return kErrorBadData;
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (std::memcmp(data, kLinkedMagic, 4) != 0)
        return kErrorBadData;
    // Spans exactly the version and the total, so these two reads cannot fail.
    ByteReader header(data + 4, 8);
    uint32_t version = 0;
    uint32_t total = 0;
    header.U32(version);
    header.U32(total);
    if (version != kLinkedVersion)
        return kErrorVersion;
    // A total below 12 would make the subtraction below wrap to a huge size.
    if (total < 12 || (byteCount != 0 && total != byteCount))
        return kErrorBadData;

    ByteReader reader(data + 12, total - 12);
    LinkedGraph graph;
    uint32_t count = 0;
    // The smallest input has an empty name: 12 bytes for identifier, type and name length, 16 for
    // the defaults and 4 for the flag make 32.
    if (!reader.Count(count, 32))
        return kErrorBadData;
    graph.inputs.resize(count);
    for (LinkedInput& input : graph.inputs)
    {
        uint32_t constant = 0;
        // Single results go unchecked here: a failure sticks, later reads leave their targets at
        // the initial values, and the check of Failed at the end catches it.
        reader.U32(input.decl.identifier);
        reader.U32(input.decl.type);
        reader.Str(input.decl.name);
        for (float& value : input.decl.defaults)
            if (reader.F32(value) && !std::isfinite(value))
                return kErrorBadData;
        reader.U32(constant);
        input.constant = constant != 0;
    }
    // Six 4-byte words: identifier, generator and four parameters.
    if (!reader.Count(count, 24))
        return kErrorBadData;
    graph.sources.resize(count);
    for (OutputDecl& source : graph.sources)
    {
        uint32_t generator = 0;
        reader.U32(source.identifier);
        reader.U32(generator);
        for (uint32_t& param : source.params)
            reader.U32(param);
        // Checked before the cast, so a Generator in the graph is one of the declared kinds.
        if (generator >= static_cast<uint32_t>(Generator::Count))
            return kErrorBadData;
        source.generator = static_cast<Generator>(generator);
    }
    // Three words are 12 bytes, and the channel description adds 68.
    if (!reader.Count(count, 80))
        return kErrorBadData;
    graph.outputs.resize(count);
    for (LinkedOutput& output : graph.outputs)
    {
        reader.U32(output.identifier);
        reader.U32(output.format);
        reader.U32(output.mipCount);
        for (ChannelEntry& entry : output.channels.entries)
        {
            reader.U32(entry.sourceOutput);
            reader.U32(entry.sourceChannel);
            reader.F32(entry.low);
            reader.F32(entry.high);
            // After a failed read the channel is still 0 and passes here; the final check rejects
            // it.
            if (entry.sourceChannel > 3)
                return kErrorBadData;
        }
        reader.U32(output.channels.levelsApply);
    }
    // Leftover bytes are an error too: the records must fill the stated size exactly.
    if (reader.Failed() || reader.Remaining() != 0)
        return kErrorBadData;
    out = std::move(graph);
    return kOk;
}
} // namespace substance::detail
