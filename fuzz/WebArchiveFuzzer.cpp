// Fuzz target: arbitrary bytes as a downloaded web archive. The streaming reader is fed
// them in chunks whose size the first byte picks, then every listed file is read through
// its block table; the same bytes after a header also go straight to an LZMA file stream.
// Refusals are error texts and expected; anything else (a crash, a hang, a sanitizer
// report) is a finding.

#include "Runtime/Files/CompressedFileStream.h"
#include "Runtime/Files/WebArchiveStream.h"

#include <cstddef>
#include <cstdint>

namespace
{
uint32_t TouchFiles(const std::vector<ArchiveFileEntry>& files)
{
    uint32_t sum = 0;
    for (const ArchiveFileEntry& entry : files)
        for (uint32_t position = entry.start; position < entry.end; ++position)
            sum += entry.blocks[position / WebArchiveFormat::kMemoryBlockSize]
                               [position % WebArchiveFormat::kMemoryBlockSize];
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebArchiveHeader header;
    if (ParseWebArchiveHeader(header, data, data + size) == kWebArchiveHeaderComplete)
    {
        auto* reader = new WebArchiveStream(nullptr, 0, size > 8 ? data[size - 1] : 0);
        const size_t chunk = size > 0 ? 1 + size_t(data[0]) * 97 : 1;
        for (size_t offset = 0; offset < size; offset += chunk)
            reader->AppendData(data + offset, std::min(chunk, size - offset), false);
        reader->AppendData(nullptr, 0, true);
        reader->WaitForCompletion();
        volatile uint32_t sum = TouchFiles(reader->GetFiles());
        (void)sum;
        reader->Release();

        if (header.headerSize < size)
        {
            CompressedFileStreamMemory stream;
            stream.FeedData(data + header.headerSize, static_cast<uint32_t>(size - header.headerSize));
            stream.Finish();
            volatile uint32_t direct = TouchFiles(stream.GetEntries());
            (void)direct;
        }
    }
    UpdateWebArchiveStreams();
    return 0;
}
