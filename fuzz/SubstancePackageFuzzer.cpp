// Fuzz target: arbitrary bytes as a package's procedural assembly. What reads is pushed
// into a linker, every output is linked and rendered small; the same bytes are also
// offered to the runtime as a linked binary. A crash or a hang is a finding; refusals
// are expected.

#include "platform/substance/Substance.h"
#include "platform/substance/SubstanceAssembly.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace substance;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RuntimeContext* context = nullptr;
    substanceContextInit(&context);
    RuntimeHandle* direct = nullptr;
    if (substanceHandleInit(&direct, context, data, size, nullptr) == kOk)
        substanceHandleRelease(direct);

    const AssemblyReadResult read = ReadAssembly(data, size);
    if (read.error == kOk)
    {
        LinkerContext* linkerContext = nullptr;
        LinkerHandle* linker = nullptr;
        substanceLinkerContextInit(&linkerContext, kLinkerVersion, kLinkerTarget);
        substanceLinkerHandleInit(&linker, linkerContext);
        substanceLinkerHandlePushAssemblyMemory(linker, data, size);
        std::vector<uint32_t> outputs;
        for (const Graph& graph : read.assembly.graphs)
            for (const OutputDecl& source : graph.outputs)
            {
                ChannelDescription layout;
                for (uint32_t c = 0; c < 4; ++c)
                    layout.entries[c] = {source.identifier, c, 0.0f, 1.0f};
                uint32_t id = 0;
                if (substanceLinkerHandleCreateOutput(linker, &id, kFormatRaw8, 1, 2, &layout) == kOk &&
                    substanceLinkerHandleSelectOutputs(linker, kSelectAdd, id) == kOk)
                    outputs.push_back(id);
            }
        const uint8_t* binary = nullptr;
        size_t binarySize = 0;
        RuntimeHandle* handle = nullptr;
        if (substanceLinkerHandleLink(linker, &binary, &binarySize) == kOk &&
            substanceHandleInit(&handle, context, binary, binarySize, nullptr) == kOk)
        {
            std::vector<uint8_t> pixels(4 * 4 * 4);
            for (uint32_t id : outputs)
                substanceHandleRender(handle, id, 4, 4, pixels.data());
            substanceHandleRelease(handle);
        }
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(linkerContext);
    }
    substanceContextRelease(context);
    return 0;
}
