// Images for image views: PNG files are known by their pixel size and the scale their
// name declares; anything else is no image.

#include "platform/uikit/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string PngHeader(uint32_t width, uint32_t height)
{
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    return bytes + std::string(5, '\0');
}
} // namespace

TEST(ImageTest, PngSizeAndNamedScale)
{
    const std::string path = WriteFile("LaunchImage-700@2x.png", PngHeader(640, 960));
    std::shared_ptr<UIKit::Image> image = UIKit::Image::LoadPNG(path);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(640, image->GetPixelWidth());
    EXPECT_EQ(960, image->GetPixelHeight());
    EXPECT_EQ(2.0F, image->GetScale());
    EXPECT_EQ(320.0F, image->GetSize().width);
    std::remove(path.c_str());
}

TEST(ImageTest, MissingTruncatedOrForeignFilesGiveNoImage)
{
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(testing::TempDir() + "no-such-file.png"));
    const std::string truncated = WriteFile("truncated.png", PngHeader(4, 4).substr(0, 20));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(truncated));
    const std::string jpeg = WriteFile("photo.png", "\xFF\xD8\xFF\xE0" + std::string(40, 'x'));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(jpeg));
    const std::string empty = WriteFile("empty.png", PngHeader(0, 4));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(empty));
    for (const std::string& p : {truncated, jpeg, empty})
        std::remove(p.c_str());
}
