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
} // namespace

std::shared_ptr<Image> Image::LoadPNG(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // Signature, then the IHDR chunk: length, type, width, height.
    unsigned char head[24];
    if (!file.read(reinterpret_cast<char*>(head), sizeof(head)))
        return nullptr;
    if (std::memcmp(head, kPngSignature, sizeof(kPngSignature)) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return nullptr;
    const uint32_t width = ReadBigEndian32(head + 16);
    const uint32_t height = ReadBigEndian32(head + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->m_Path = path;
    image->m_Width = static_cast<int>(width);
    image->m_Height = static_cast<int>(height);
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
