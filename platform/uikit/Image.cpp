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
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Signature, then the IHDR chunk: length, type, width, height.
constexpr size_t kPngHeadSize = 24;

bool ReadPngSize(const unsigned char* head, int& width, int& height)
{
    if (std::memcmp(head, kPngSignature, sizeof(kPngSignature)) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = ReadBigEndian32(head + 16);
    const uint32_t h = ReadBigEndian32(head + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

std::shared_ptr<Image> Image::FromPNGData(const std::string& bytes, float scale)
{
    int width = 0;
    int height = 0;
    if (bytes.size() < kPngHeadSize || !ReadPngSize(reinterpret_cast<const unsigned char*>(bytes.data()), width, height))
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
