#pragma once
// Web archives for tests, fuzz seeds and benchmarks: the body (directory and file data),
// stored ("ZozezRaw") or LZMA-compressed ("ZozezWeb", encoded with liblzma in the
// .lzma format whose unknown-size field is patched with the real size).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using WebArchiveFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

struct WebArchiveLayout
{
    bool compressed = false;
    uint32_t streamVersion = 3;
    // End offsets of the segments in the decoded body; empty: one segment, the whole body.
    std::vector<uint32_t> segmentEnds{};
    uint32_t segmentsBeforeReady = 1;
};

// The decoded body: file count, per file name, offset and size, then the files' bytes.
std::vector<uint8_t> BuildWebArchiveBody(const WebArchiveFiles& files);
// The 13-byte LZMA header (properties, size) and the coded data of bytes.
std::vector<uint8_t> LzmaEncodeWithSize(const std::vector<uint8_t>& bytes, uint32_t preset = 6);
std::vector<uint8_t> BuildWebArchive(const WebArchiveFiles& files, const WebArchiveLayout& layout);
// The same, from a ready body.
std::vector<uint8_t> BuildWebArchiveFromBody(const std::vector<uint8_t>& body, const WebArchiveLayout& layout);
// Offset of the body (the header size) in a built archive.
uint32_t WebArchiveHeaderSize(const std::vector<uint8_t>& archive);
