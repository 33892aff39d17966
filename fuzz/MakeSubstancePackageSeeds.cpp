// Writes the seed corpus of the procedural package fuzz target: assemblies with every
// generator, an empty one, a linked binary of the first, and the inputs fuzzing found
// crashing the runtime (a seed that is not a number, one far past the integer range).
// Usage: make_substance_package_seeds <output folder>

#include "platform/substance/Substance.h"
#include "platform/substance/SubstanceAssembly.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using namespace substance;

namespace
{
// One graph is the base of nearly everything here: it is written as an assembly, copied and
// altered for the two crash seeds, and linked into a binary from its assembly bytes. An assembly
// without any graph is saved as well. Save takes a pointer and a size rather than a vector because
// the linked binary comes from the linker in that form.
void Save(const std::string& folder, const char* name, const uint8_t* bytes, size_t size)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);

    Graph graph;
    graph.name = "tiles";
    // The order matters: the crash seeds below reach $randomseed as inputs[3].
    graph.inputs = {{.identifier = 1, .type = 3, .name = "tint", .defaults = {1, 0, 0, 1}},
                    {.identifier = 2, .type = 3, .name = "second", .defaults = {0, 0, 1, 1}},
                    {.identifier = 3, .type = 4, .name = "cells", .defaults = {4, 0, 0, 0}},
                    {.identifier = 4, .type = 4, .name = "$randomseed", .defaults = {0, 0, 0, 0}}};
    graph.outputs = {{.identifier = 10, .generator = Generator::Flat, .params = {1, 0, 0, 0}},
                     {.identifier = 11, .generator = Generator::Gradient, .params = {1, 2, 0, 0}},
                     {.identifier = 12, .generator = Generator::Noise, .params = {3, 4, 0, 0}},
                     {.identifier = 13, .generator = Generator::Checker, .params = {1, 2, 3, 0}}};
    const std::vector<uint8_t> tiles = WriteAssembly({{graph}});
    Save(folder, "tiles", tiles.data(), tiles.size());
    const std::vector<uint8_t> empty = WriteAssembly({});
    Save(folder, "empty", empty.data(), empty.size());
    // Both pairs must have the same type for the list to be deduced, which is why the second
    // number needs its f suffix. 3e38 is still finite in a float, whose limit is about 3.4e38, but
    // far above the 2147483647 of a 32-bit int.
    for (const auto& [name, seed] :
         {std::pair{"crash-nan-seed", std::numeric_limits<float>::quiet_NaN()}, std::pair{"crash-huge-seed", 3e38f}})
    {
        // Altering a copy leaves graph as it was for the next pass.
        Graph noise = graph;
        noise.inputs[3].defaults[0] = seed;
        const std::vector<uint8_t> bytes = WriteAssembly({{noise}});
        Save(folder, name, bytes.data(), bytes.size());
    }

    LinkerContext* context = nullptr;
    LinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&context, kLinkerVersion, kLinkerTarget);
    substanceLinkerHandleInit(&linker, context);
    // tiles lives until main returns, so the bytes handed over here remain valid for as long as
    // the linker exists.
    substanceLinkerHandlePushAssemblyMemory(linker, tiles.data(), tiles.size());
    ChannelDescription layout;
    for (uint32_t c = 0; c < 4; ++c)
        layout.entries[c] = {13, c, 0.0f, 1.0f};
    uint32_t id = 0;
    substanceLinkerHandleCreateOutput(linker, &id, kFormatRaw8, 1, 2, &layout);
    // CreateOutput fills in id, so it has to run before the output can be selected, and both come
    // before the link.
    substanceLinkerHandleSelectOutputs(linker, kSelectAdd, id);
    const uint8_t* binary = nullptr;
    size_t size = 0;
    // binary is owned by the linker and not freed here, so it is saved before the handle is
    // released. The seed is written only if linking succeeds.
    if (substanceLinkerHandleLink(linker, &binary, &size) == kOk)
        Save(folder, "linked", binary, size);
    // The handle was made from the context and is released before it.
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    return 0;
}
