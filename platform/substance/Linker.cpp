// The linker half of the kit: graphs pushed from assemblies, outputs created and selected,
// constants fixed, and the linked binary written.

#include "platform/substance/Substance.h"
#include "platform/substance/SubstanceAssembly.h"
#include "platform/substance/detail/LinkedBinary.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>

namespace substance
{
struct LinkerContext
{
    CollisionCallback collision = nullptr;
};

struct LinkerHandle
{
    LinkerContext* context = nullptr;
    std::vector<InputDecl> inputs;
    std::vector<OutputDecl> sources;
    std::vector<detail::LinkedOutput> created;
    std::vector<uint32_t> selected;
    std::map<uint32_t, std::array<int32_t, 4>> constants;
    std::set<uint32_t> used;
    std::vector<uint8_t> binary;

    uint32_t FreshIdentifier()
    {
        uint32_t candidate = used.empty() ? 1 : *used.rbegin() + 1;
        while (candidate == 0 || used.count(candidate) != 0)
            ++candidate;
        used.insert(candidate);
        return candidate;
    }
    const OutputDecl* FindSource(uint32_t identifier) const
    {
        for (const OutputDecl& source : sources)
            if (source.identifier == identifier)
                return &source;
        return nullptr;
    }
};

int substanceLinkerContextInit(LinkerContext** out, uint32_t version, uint32_t target)
{
    if (out == nullptr)
        return kErrorInvalidArgument;
    if (version != kLinkerVersion || target != kLinkerTarget)
        return kErrorVersion;
    *out = new LinkerContext();
    return kOk;
}

int substanceLinkerContextSetCallback(LinkerContext* context, uint32_t kind, CollisionCallback callback)
{
    if (context == nullptr || kind != kCallbackCollision)
        return kErrorInvalidArgument;
    context->collision = callback;
    return kOk;
}

int substanceLinkerContextRelease(LinkerContext* context)
{
    delete context;
    return kOk;
}

int substanceLinkerHandleInit(LinkerHandle** out, LinkerContext* context)
{
    if (out == nullptr || context == nullptr)
        return kErrorInvalidArgument;
    *out = new LinkerHandle();
    (*out)->context = context;
    return kOk;
}

int substanceLinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    AssemblyReadResult read = ReadAssembly(bytes, size);
    if (read.error != kOk)
        return read.error;
    const CollisionCallback report = handle->context->collision;
    for (Graph& graph : read.assembly.graphs)
    {
        std::map<uint32_t, uint32_t> renamed;
        for (InputDecl& input : graph.inputs)
        {
            if (handle->used.insert(input.identifier).second)
                continue;
            const uint32_t fresh = handle->FreshIdentifier();
            if (report != nullptr)
                report(nullptr, 1, input.identifier, fresh);
            renamed[input.identifier] = fresh;
            input.identifier = fresh;
        }
        for (OutputDecl& output : graph.outputs)
        {
            if (!handle->used.insert(output.identifier).second)
            {
                const uint32_t fresh = handle->FreshIdentifier();
                if (report != nullptr)
                    report(nullptr, 0, output.identifier, fresh);
                output.identifier = fresh;
            }
            for (uint32_t& param : output.params)
                if (auto it = renamed.find(param); it != renamed.end())
                    param = it->second;
        }
        handle->inputs.insert(handle->inputs.end(), graph.inputs.begin(), graph.inputs.end());
        handle->sources.insert(handle->sources.end(), graph.outputs.begin(), graph.outputs.end());
    }
    return kOk;
}

int substanceLinkerHandleCreateOutput(LinkerHandle* handle, uint32_t* outIdentifier, uint32_t format, uint32_t mipCount,
                                      uint32_t /*mode*/, const ChannelDescription* channels)
{
    if (handle == nullptr || outIdentifier == nullptr || channels == nullptr)
        return kErrorInvalidArgument;
    if (format != kFormatRaw8 && format != kFormatPvrtc4)
        return kErrorUnsupportedFormat;
    for (const ChannelEntry& entry : channels->entries)
        if (entry.sourceChannel > 3 || handle->FindSource(entry.sourceOutput) == nullptr)
            return kErrorUnknownIdentifier;
    detail::LinkedOutput output;
    output.identifier = handle->FreshIdentifier();
    output.format = format;
    output.mipCount = mipCount;
    output.channels = *channels;
    handle->created.push_back(output);
    *outIdentifier = output.identifier;
    return kOk;
}

int substanceLinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t identifier)
{
    if (handle == nullptr)
        return kErrorInvalidArgument;
    if (mode == kSelectClear)
    {
        handle->selected.clear();
        return kOk;
    }
    if (mode != kSelectAdd)
        return kErrorInvalidArgument;
    for (const detail::LinkedOutput& output : handle->created)
        if (output.identifier == identifier)
        {
            if (std::find(handle->selected.begin(), handle->selected.end(), identifier) == handle->selected.end())
                handle->selected.push_back(identifier);
            return kOk;
        }
    return kErrorUnknownIdentifier;
}

int substanceLinkerHandleSetConstantInput(LinkerHandle* handle, uint32_t inputIdentifier, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kErrorInvalidArgument;
    for (const InputDecl& input : handle->inputs)
        if (input.identifier == inputIdentifier)
        {
            handle->constants[inputIdentifier] = {values[0], values[1], values[2], values[3]};
            return kOk;
        }
    return kErrorUnknownIdentifier;
}

int substanceLinkerHandleLink(LinkerHandle* handle, const uint8_t** outBinary, size_t* outSize)
{
    if (handle == nullptr || outBinary == nullptr || outSize == nullptr)
        return kErrorInvalidArgument;
    if (handle->selected.empty())
        return kErrorNothingSelected;
    detail::LinkedGraph graph;
    std::set<uint32_t> sourceIds;
    for (uint32_t identifier : handle->selected)
        for (const detail::LinkedOutput& output : handle->created)
            if (output.identifier == identifier)
            {
                graph.outputs.push_back(output);
                for (const ChannelEntry& entry : output.channels.entries)
                    sourceIds.insert(entry.sourceOutput);
            }
    for (const OutputDecl& source : handle->sources)
        if (sourceIds.count(source.identifier) != 0)
            graph.sources.push_back(source);
    for (const InputDecl& input : handle->inputs)
    {
        detail::LinkedInput linked{input, false};
        if (auto it = handle->constants.find(input.identifier); it != handle->constants.end())
        {
            linked.constant = true;
            for (int i = 0; i < 4; ++i)
                linked.decl.defaults[i] = static_cast<float>(it->second[i]);
        }
        graph.inputs.push_back(linked);
    }
    handle->binary = detail::WriteLinked(graph);
    *outBinary = handle->binary.data();
    *outSize = handle->binary.size();
    return kOk;
}

int substanceLinkerHandleRelease(LinkerHandle* handle)
{
    delete handle;
    return kOk;
}
} // namespace substance
