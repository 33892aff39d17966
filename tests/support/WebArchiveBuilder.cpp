/*
 * Builds archives in two layers. The body is a directory followed by the file data, and the outer
 * header, with its segment table, goes in front of the body, stored or LZMA-coded. Numbers whose
 * value is not known when their place comes up are written as zero, their position is remembered,
 * and they are filled in once the sizes are settled. Reading the header size back steps over the
 * same fields in the order in which they were written.
 */
#include "tests/support/WebArchiveBuilder.h"

#include <lzma.h>

#include <stdexcept>

namespace
{
// Words are big-endian whatever the host's byte order: 0x01020304 goes out as 01 02 03 04.
void AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void WriteWordAt(std::vector<uint8_t>& out, size_t position, uint32_t value)
{
    out[position] = static_cast<uint8_t>(value >> 24);
    out[position + 1] = static_cast<uint8_t>(value >> 16);
    out[position + 2] = static_cast<uint8_t>(value >> 8);
    out[position + 3] = static_cast<uint8_t>(value);
}

uint32_t ReadWordAt(const std::vector<uint8_t>& in, size_t position)
{
    return (uint32_t(in[position]) << 24) | (uint32_t(in[position + 1]) << 16) | (uint32_t(in[position + 2]) << 8) |
           in[position + 3];
}
} // namespace

std::vector<uint8_t> BuildWebArchiveBody(const WebArchiveFiles& files)
{
    std::vector<uint8_t> body;
    AppendWord(body, static_cast<uint32_t>(files.size()));
    std::vector<size_t> offsetPositions;
    for (const auto& file : files)
    {
        AppendText(body, file.first);
        offsetPositions.push_back(body.size());
        AppendWord(body, 0);
        AppendWord(body, static_cast<uint32_t>(file.second.size()));
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        // Offsets count from the start of the body. With one file named a, the count takes 4
        // bytes, the name 2, offset and size 8, so its data starts at 14.
        WriteWordAt(body, offsetPositions[i], static_cast<uint32_t>(body.size()));
        body.insert(body.end(), files[i].second.begin(), files[i].second.end());
    }
    return body;
}

std::vector<uint8_t> LzmaEncodeWithSize(const std::vector<uint8_t>& bytes, uint32_t preset)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        throw std::runtime_error("lzma preset");
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw std::runtime_error("lzma encoder");
    // One call must take the whole result, so the buffer has room for data that does not shrink;
    // if it still ran out, lzma_code would not answer LZMA_STREAM_END and the encode would throw.
    std::vector<uint8_t> out(bytes.size() + bytes.size() / 2 + 65536);
    stream.next_in = bytes.data();
    stream.avail_in = bytes.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    const size_t written = out.size() - stream.avail_out;
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        throw std::runtime_error("lzma encode");
    out.resize(written);
    // The .lzma header says "unknown size" (all ones); the reader wants the real one.
    const uint64_t size = bytes.size();
    // Bytes 0 to 4 hold the properties and the dictionary size; the size follows low byte first,
    // so 300 is written as 2C 01 and six zeros.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
    return out;
}

std::vector<uint8_t> BuildWebArchiveFromBody(const std::vector<uint8_t>& body, const WebArchiveLayout& layout)
{
    const std::vector<uint8_t> stored = layout.compressed ? LzmaEncodeWithSize(body) : body;
    std::vector<uint32_t> ends = layout.segmentEnds;
    if (ends.empty())
        ends.push_back(static_cast<uint32_t>(body.size()));

    std::vector<uint8_t> header;
    AppendText(header, layout.compressed ? "ZozezWeb" : "ZozezRaw");
    AppendWord(header, layout.streamVersion);
    AppendText(header, "5.x.x");
    AppendText(header, "4.6.9f1");
    AppendWord(header, 0);
    const size_t headerSizePosition = header.size();
    AppendWord(header, 0);
    AppendWord(header, layout.segmentsBeforeReady);
    AppendWord(header, static_cast<uint32_t>(ends.size()));
    for (uint32_t end : ends)
    {
        AppendWord(header, 0);
        AppendWord(header, end);
    }
    size_t completeSizePosition = 0;
    if (layout.streamVersion >= 2)
    {
        completeSizePosition = header.size();
        AppendWord(header, 0);
    }
    if (layout.streamVersion >= 3)
        AppendWord(header, 0);
    // With the default layout the fields end at 59 bytes, so one zero is added and the body starts
    // at 60.
    while (header.size() % 4 != 0)
        header.push_back(0);
    WriteWordAt(header, headerSizePosition, static_cast<uint32_t>(header.size()));
    if (layout.streamVersion >= 2)
        WriteWordAt(header, completeSizePosition, static_cast<uint32_t>(header.size() + stored.size()));
    header.insert(header.end(), stored.begin(), stored.end());
    return header;
}

std::vector<uint8_t> BuildWebArchive(const WebArchiveFiles& files, const WebArchiveLayout& layout)
{
    return BuildWebArchiveFromBody(BuildWebArchiveBody(files), layout);
}

uint32_t WebArchiveHeaderSize(const std::vector<uint8_t>& archive)
{
    // Signature, version, two texts and one word come before the header size.
    size_t position = 0;
    // From 0, the 9 bytes of ZozezRaw and the version lead to 13, the two texts to 27, and the
    // word after them puts the header size at 31.
    for (int text = 0; text < 3; ++text)
    {
        while (archive.at(position) != 0)
            ++position;
        ++position;
        if (text == 0)
            position += 4;
    }
    return ReadWordAt(archive, position + 4);
}
