/*
 * Decodes an LZMA body as it arrives and passes each decoded piece to a subclass. The first
 * FeedData call reads the header and sets up the decoder; later calls continue from the decoder's
 * state. StoreDecoded places each piece at offset m_Decoded, which advances only afterwards. The
 * memory variant copies pieces into separate blocks, and its Finish reads the directory from the
 * first one and then releases the decoder. An error text in m_Error stops further decoding.
 */
#include "Runtime/Files/CompressedFileStream.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/lzma/LzmaDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CompressedFileStream::CompressedFileStream() : m_Decoder(std::make_unique<LzmaDecoder>()) {}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// Can run repeatedly, as it does through Abort, Finish and the destructor, because the pointer and
// the flag are reset.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Output != nullptr)
    {
        FreeWithLabel(m_Output, kMemFile);
        m_Output = nullptr;
    }
    if (m_DecoderReady)
        m_Decoder->Free();
    m_DecoderReady = false;
}

void CompressedFileStream::FeedData(const uint8_t* data, uint32_t length)
{
    if (!m_Error.empty())
        return;
    if (!m_DecoderReady)
    {
        char text[160];
        // The header is not gathered across calls, so the first call must contain all 13 bytes.
        if (length < kLzmaHeaderSize)
        {
            std::snprintf(text, sizeof(text), "Invalid Zozez Web File (LZMA header to short, got %d, needed %d).",
                          int(length), int(kLzmaHeaderSize));
            m_Error = text;
            return;
        }
        // Little-endian: bytes 00 00 10 00 give 0x00100000, or 1048576.
        m_UncompressedSize =
            uint32_t(data[5]) | (uint32_t(data[6]) << 8) | (uint32_t(data[7]) << 16) | (uint32_t(data[8]) << 24);
        const int result = m_Decoder->Allocate(data, m_UncompressedSize);
        if (result != LzmaDecoder::kOk)
        {
            std::snprintf(text, sizeof(text),
                          "Invalid Zozez Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                          result, data[0], data[1], data[2], data[3], data[4]);
            m_Error = text;
            return;
        }
        m_Decoder->Init();
        m_Output = static_cast<uint8_t*>(MallocWithLabel(kOutputPieceSize, 16, kMemFile));
        // Set only once the decoder has memory, so ReleaseDecoder frees it only after a successful
        // setup.
        m_DecoderReady = true;
        data += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    while (m_Decoded < m_UncompressedSize)
    {
        const uint32_t remaining = m_UncompressedSize - m_Decoded;
        size_t produced = std::min(remaining, kOutputPieceSize);
        size_t consumed = length;
        // Tells the decoder to expect the end only when the rest fits in one piece. With full
        // pieces, 600000 bytes decode as 262144, 262144 and 75712, and only the last sets it.
        const bool finishEnd = remaining <= kOutputPieceSize;
        const int result = m_Decoder->Decode(m_Output, &produced, data, &consumed, finishEnd, nullptr);
        if (result != LzmaDecoder::kOk)
        {
            m_Error = "Invalid Zozez Web File (Decompression Failure).";
            return;
        }
        data += consumed;
        length -= static_cast<uint32_t>(consumed);
        // No output means the input is used up for now; the next call resumes here.
        if (produced == 0)
            return;
        StoreDecoded(static_cast<uint32_t>(produced));
        if (!m_Error.empty())
            return;
        // Comes after StoreDecoded, which reads m_Decoded as the offset of the piece it is given.
        m_Decoded += static_cast<uint32_t>(produced);
    }
}

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    for (uint8_t* block : m_Blocks)
        if (block != nullptr)
            FreeWithLabel(block, kMemFile);
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // Only files whose bytes have all been decoded are listed.
    if (end > m_Decoded || end > m_UncompressedSize)
        return;
    ArchiveFileEntry entry;
    entry.name = name;
    entry.start = start;
    entry.end = end;
    // The entry borrows the block table, which is sized once and so does not move. It must not
    // outlive this stream.
    entry.blocks = m_Blocks.data();
    m_Entries.push_back(entry);
}

void CompressedFileStreamMemory::StoreDecoded(uint32_t length)
{
    // Blocks are made as decoded bytes reach them: the header's size is only a claim.
    if (m_Blocks.empty())
        m_Blocks.resize(m_UncompressedSize / WebArchiveFormat::kMemoryBlockSize + 1, nullptr);
    const uint8_t* source = GetOutputBuffer();
    uint32_t position = m_Decoded;
    while (length > 0)
    {
        const uint32_t block = position / WebArchiveFormat::kMemoryBlockSize;
        const uint32_t inBlock = position % WebArchiveFormat::kMemoryBlockSize;
        // Cuts the copy at the block boundary: at position 204700, block 1 has 100 bytes left and
        // the rest goes to block 2.
        const uint32_t piece = std::min(length, WebArchiveFormat::kMemoryBlockSize - inBlock);
        if (m_Blocks[block] == nullptr)
        {
            m_Blocks[block] = static_cast<uint8_t*>(MallocWithLabel(WebArchiveFormat::kMemoryBlockSize, 16, kMemFile));
            if (m_Blocks[block] == nullptr)
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %d)\n",
                              int(WebArchiveFormat::kMemoryBlockSize));
                m_Error = "Could not allocate memory for the archive.";
                return;
            }
        }
        std::memcpy(m_Blocks[block] + inBlock, source, piece);
        source += piece;
        length -= piece;
        position += piece;
    }
}

void CompressedFileStreamMemory::Finish()
{
    if (m_Error.empty() && !m_Blocks.empty() && m_Blocks[0] != nullptr)
    {
        const uint32_t directoryBytes = std::min(m_Decoded, WebArchiveFormat::kDirectoryLimit);
        if (ParseDirectory(m_Blocks[0], directoryBytes))
            CheckCRC();
    }
    // Runs after failures as well. The decoded blocks stay, since the entries point to them.
    ReleaseDecoder();
}
