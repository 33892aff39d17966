// Writes the seed corpus of the web archive fuzz target: stored and LZMA archives of a
// few files, several segments, stream versions 1 to 3, and an archive with nested names.
// Usage: make_web_archive_seeds <output folder>

#include "tests/support/WebArchiveBuilder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The same three files go through the archive builder under different layouts, so those seeds
// differ in packaging and not in content. For the segmented archive the body is built separately
// first, because its length is needed as the last segment end. Contents come from Bytes and are
// the same on each run.
void Save(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Bytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Adding i / 100 keeps the pattern from repeating every 256 bytes. With seed 1, index 100
    // gives 1 + 700 + 1 = 702, stored as 190.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 100);
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    const WebArchiveFiles files = {{"CAB-a", Bytes(600, 1)}, {"b/c.resource", Bytes(40, 2)}, {"empty", {}}};
    // Layout members that are not named keep their defaults, here all of them.
    Save(folder, "stored-v3", BuildWebArchive(files, WebArchiveLayout{}));
    Save(folder, "lzma-v3", BuildWebArchive(files, WebArchiveLayout{.compressed = true}));
    Save(folder, "stored-v1", BuildWebArchive(files, WebArchiveLayout{.streamVersion = 1}));
    Save(folder, "lzma-v2", BuildWebArchive(files, WebArchiveLayout{.compressed = true, .streamVersion = 2}));
    const std::vector<uint8_t> body = BuildWebArchiveBody(files);
    // The ends are running offsets, not lengths: 0 to 20, 20 to 300, and 300 to the end of the
    // body. They must rise and finish at its size.
    Save(folder, "lzma-segments",
         BuildWebArchiveFromBody(body, WebArchiveLayout{.compressed = true,
                                                        .segmentEnds = {20, 300, static_cast<uint32_t>(body.size())},
                                                        .segmentsBeforeReady = 2}));
    // Resolved as paths, the names would be a/b/c and d, the second after stepping out of a
    // folder.
    Save(folder, "nested-names",
         BuildWebArchive({{"a//b/./c", Bytes(10, 3)}, {"a/../d", Bytes(10, 4)}}, WebArchiveLayout{.compressed = true}));
    return 0;
}
