// Fuzz target: arbitrary bytes as a level's binary data against small prefab and reference
// tables. Data that reads must write, and the written bytes must read back to the same
// bytes; every embedded description is walked line by line to its end. A difference, a
// crash or a hang is a finding. Refusals are expected.

#include "game/levels/DescriptionReader.h"
#include "game/levels/LevelData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void WalkDescriptions(const std::vector<LevelNode>& nodes)
{
    for (const LevelNode& node : nodes)
    {
        WalkDescriptions(node.children);
        DescriptionReader reader(node.description);
        reader.ReadHeader();
        while (!reader.AtEnd())
        {
            reader.GetDepth();
            if (auto line = reader.ReadMemberLine())
            {
                line->AsInt();
                line->AsFloat();
                line->AsString();
            }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr LevelDataTables tables{.prefabCount = 4, .referenceCount = 4};
    const LevelDataResult read = LevelDataFormat::Read(std::span(data, size), tables);
    if (!read.Ok())
    {
        if (!read.data.roots.empty() || read.offset > size || read.message.empty())
            std::abort();
        return 0;
    }
    WalkDescriptions(read.data.roots);
    std::string error;
    const std::vector<uint8_t> written = LevelDataFormat::Write(read.data, &error);
    if (!error.empty())
        std::abort();
    const LevelDataResult again = LevelDataFormat::Read(written, tables);
    // Compared as bytes: a NaN in the data is never equal to itself.
    if (!again.Ok() || LevelDataFormat::Write(again.data) != written)
        std::abort();
    return 0;
}
