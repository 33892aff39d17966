/*
 * Converts between the byte form of an assembly and its graphs of inputs and outputs. The reader
 * walks the bytes once, checking counts, value ranges and identifiers as it goes, and then makes a
 * second pass over the finished graphs to match output parameters with inputs. The writer emits
 * the same fields in the same order, so a change to the layout has to be made in both functions,
 * together with the minimum item sizes that the reader passes to Count.
 */
#include "platform/substance/SubstanceAssembly.h"

#include "platform/substance/detail/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace substance
{
namespace
{
constexpr char kAssemblyMagic[4] = {'Z', 'S', 'B', 'A'};
constexpr uint32_t kAssemblyVersion = 1;

// Starts from a fresh result, so graphs read before the error are not handed to the caller.
AssemblyReadResult Fail(int error, const char* message)
{
    AssemblyReadResult result;
    result.error = error;
    result.message = message;
    return result;
}
} // namespace

AssemblyReadResult ReadAssembly(const void* bytes, size_t size)
{
    // 12 bytes are the magic, the version and the graph count. The size test must precede memcmp,
    // which reads 4 bytes.
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, kAssemblyMagic, 4) != 0)
        return Fail(kErrorBadData, "not a procedural assembly");
    detail::ByteReader reader(static_cast<const uint8_t*>(bytes) + 4, size - 4);
    uint32_t version = 0;
    reader.U32(version);
    if (version != kAssemblyVersion)
        return Fail(kErrorVersion, "unsupported assembly version");

    AssemblyReadResult result;
    std::set<uint32_t> identifiers;
    uint32_t graphCount = 0;
    // The count is checked against a minimum of 12 bytes per graph before the resize, so a corrupt
    // number is refused before it sizes the vector.
    if (!reader.Count(graphCount, 12))
        return Fail(kErrorBadData, "graph count past the end");
    result.assembly.graphs.resize(graphCount);
    for (Graph& graph : result.assembly.graphs)
    {
        uint32_t inputCount = 0;
        if (!reader.Str(graph.name) || !reader.Count(inputCount, 28))
            return Fail(kErrorBadData, "graph header past the end");
        graph.inputs.resize(inputCount);
        for (InputDecl& input : graph.inputs)
        {
            if (!reader.U32(input.identifier) || !reader.U32(input.type) || !reader.Str(input.name))
                return Fail(kErrorBadData, "input past the end");
            // The results of these reads are not tested here; the reader.Failed() checks below
            // pick up a failure.
            for (float& value : input.defaults)
                reader.F32(value);
            if (!std::all_of(std::begin(input.defaults), std::end(input.defaults),
                             [](float v) { return std::isfinite(v); }))
                return Fail(kErrorBadData, "input default is not a finite number");
            if (input.type > 10)
                return Fail(kErrorBadData, "input type out of range");
            // One set serves all graphs and both kinds: an output may not reuse the identifier of
            // an input, even from another graph. 0 is refused because a parameter of 0 means an
            // unused slot.
            if (input.identifier == 0 || !identifiers.insert(input.identifier).second)
                return Fail(kErrorBadData, "input identifier is 0 or repeated");
        }
        uint32_t outputCount = 0;
        // One output takes 24 bytes: identifier, generator and four parameters of 4 bytes each.
        if (!reader.Count(outputCount, 24))
            return Fail(kErrorBadData, "output count past the end");
        graph.outputs.resize(outputCount);
        for (OutputDecl& output : graph.outputs)
        {
            uint32_t generator = 0;
            reader.U32(output.identifier);
            reader.U32(generator);
            for (uint32_t& param : output.params)
                reader.U32(param);
            if (reader.Failed())
                return Fail(kErrorBadData, "output past the end");
            // Tested on the raw number, before the cast, so the enum holds a known generator.
            if (generator >= static_cast<uint32_t>(Generator::Count))
                return Fail(kErrorBadData, "unknown generator");
            output.generator = static_cast<Generator>(generator);
            if (output.identifier == 0 || !identifiers.insert(output.identifier).second)
                return Fail(kErrorBadData, "output identifier is 0 or repeated");
        }
    }
    if (reader.Failed())
        return Fail(kErrorBadData, "assembly past the end");
    if (reader.Remaining() != 0)
        return Fail(kErrorBadData, "bytes after the last graph");
    // Parameters must name inputs of the same graph.
    for (const Graph& graph : result.assembly.graphs)
        for (const OutputDecl& output : graph.outputs)
            for (uint32_t param : output.params)
            {
                if (param == 0)
                    continue;
                bool found = false;
                for (const InputDecl& input : graph.inputs)
                    found = found || input.identifier == param;
                if (!found)
                    return Fail(kErrorUnknownIdentifier, "output parameter names no input of its graph");
            }
    return result;
}

// Does no checking of its own: an assembly with repeated identifiers is written without complaint
// and then refused by ReadAssembly.
std::vector<uint8_t> WriteAssembly(const Assembly& assembly)
{
    detail::ByteWriter writer;
    for (char c : kAssemblyMagic)
        writer.Bytes().push_back(static_cast<uint8_t>(c));
    writer.U32(kAssemblyVersion);
    writer.U32(static_cast<uint32_t>(assembly.graphs.size()));
    for (const Graph& graph : assembly.graphs)
    {
        writer.Str(graph.name);
        writer.U32(static_cast<uint32_t>(graph.inputs.size()));
        for (const InputDecl& input : graph.inputs)
        {
            writer.U32(input.identifier);
            writer.U32(input.type);
            writer.Str(input.name);
            for (float value : input.defaults)
                writer.F32(value);
        }
        writer.U32(static_cast<uint32_t>(graph.outputs.size()));
        for (const OutputDecl& output : graph.outputs)
        {
            writer.U32(output.identifier);
            writer.U32(static_cast<uint32_t>(output.generator));
            for (uint32_t param : output.params)
                writer.U32(param);
        }
    }
    // The bytes belong to the writer and are not a local variable, so without std::move they would
    // be copied.
    return std::move(writer.Bytes());
}
} // namespace substance
