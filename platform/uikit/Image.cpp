/*
 * Finds an image's pixel size from its header bytes and decodes no pixels. LoadPNG reads just the
 * first 24 bytes of a file, while FromData tries the PNG header in memory and then walks the JPEG
 * segments. Both put the size and a scale into a new Image, or return null when no valid size is
 * found. GetSize later divides the pixels by that scale.
 */
#include "platform/uikit/Image.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace UIKit
{
namespace
{
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBigEndian32(const unsigned char* p)
{
    // Each byte is widened before its shift, since a promoted int would overflow for a top byte of
    // 0x80 or more. Bytes 00 00 02 80 give 640.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Signature, then the IHDR chunk: length, type, width, height.
constexpr size_t kPngHeadSize = 24;

bool ReadPngSize(const unsigned char* head, int& width, int& height)
{
    // The caller must supply all kPngHeadSize bytes, as nothing here checks a length.
    if (std::memcmp(head, kPngSignature, sizeof(kPngSignature)) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = ReadBigEndian32(head + 16);
    const uint32_t h = ReadBigEndian32(head + 20);
    // The upper bound keeps the casts to int in range.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The size in the first start-of-frame segment: the segments after the start-of-image marker
// are walked by their lengths (fill bytes and stand-alone markers passed over) up to the
// start of the scan.
bool ReadJpegSize(const unsigned char* data, size_t size, int& width, int& height)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        // The length counts its own two bytes but not the marker's two, so a value below 2 is
        // malformed and the next segment starts at at + 2 + length.
        const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return false;
        // C4, C8 and CC fall inside the frame range but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // Seven bytes reach through data[at + 8], so together with the bounds check the reads
            // stay inside the buffer. Bytes 01 E0 02 80 from at + 5 give height 480 and width 640.
            if (length < 7)
                return false;
            height = (int(data[at + 5]) << 8) | data[at + 6];
            width = (int(data[at + 7]) << 8) | data[at + 8];
            return width > 0 && height > 0;
        }
        at += 2 + length;
    }
    return false;
}
} // namespace

std::shared_ptr<Image> Image::FromData(const std::string& bytes, float scale)
{
    int width = 0;
    int height = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The length test must come first, because ReadPngSize reads the whole head unchecked.
    const bool png = bytes.size() >= kPngHeadSize && ReadPngSize(data, width, height);
    if (!png && !ReadJpegSize(data, bytes.size(), width, height))
        return nullptr;
    auto image = std::make_shared<Image>();
    image->m_Width = width;
    image->m_Height = height;
    image->m_Scale = scale > 0.0F ? scale : 1.0F;
    return image;
}

std::shared_ptr<Image> Image::LoadPNG(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char head[kPngHeadSize];
    int width = 0;
    int height = 0;
    if (!file.read(reinterpret_cast<char*>(head), sizeof(head)) || !ReadPngSize(head, width, height))
        return nullptr;
    auto image = std::make_shared<Image>();
    image->m_Path = path;
    image->m_Width = width;
    image->m_Height = height;
    if (path.find("@3x") != std::string::npos)
        image->m_Scale = 3.0F;
    else if (path.find("@2x") != std::string::npos)
        image->m_Scale = 2.0F;
    return image;
}

Size Image::GetSize() const
{
    return Size{static_cast<float>(m_Width) / m_Scale, static_cast<float>(m_Height) / m_Scale};
}

} // namespace UIKit
