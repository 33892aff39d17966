#pragma once
// The linked binary written by the linker and read by the runtime handle.
// Layout (little-endian): "ZSBL", u32 version 1, u32 total byte count, u32 input count,
// inputs (u32 identifier, u32 type, string name, 4 floats, u32 constant), u32 source
// count, sources (the assembly's output records), u32 output count, outputs (u32
// identifier, u32 format, u32 mip count, the 68-byte channel description).

#include "platform/substance/SubstanceTypes.h"

namespace substance::detail
{
struct LinkedInput
{
    InputDecl decl;
    bool constant = false;
};

struct LinkedOutput
{
    uint32_t identifier = 0;
    uint32_t format = 0;
    uint32_t mipCount = 0;
    ChannelDescription channels;
};

struct LinkedGraph
{
    std::vector<LinkedInput> inputs;
    std::vector<OutputDecl> sources;
    std::vector<LinkedOutput> outputs;
};

std::vector<uint8_t> WriteLinked(const LinkedGraph& graph);
// byteCount 0: the size recorded in the header is trusted (the caller's own binary).
int ReadLinked(const void* bytes, size_t byteCount, LinkedGraph& out);
} // namespace substance::detail
