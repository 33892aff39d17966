// Images for image views: PNG files, and PNG or JPEG bytes in memory, are known by their pixel
// size and the scale their name or caller declares; anything else is no image.

#include "platform/uikit/Image.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Builds small PNG and JPEG byte strings by hand and checks what UIKit::Image makes of them, from
// a path through LoadPNG and from memory through FromData. The helpers compose headers and
// segments without real pixel data, so an expected size can only come from the header fields.
// WriteFile puts such bytes into a temporary folder made once per process, and the tests remove
// the files they wrote.
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    // A folder of this process: the same test of another build may run at the same time.
    static const std::string folder = MakeTestTempDir("images");
    const std::string path = folder + "/" + name;
    // Binary mode keeps the line-break bytes of the PNG signature as they are. The stream is a
    // temporary, so the file is closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string PngHeader(uint32_t width, uint32_t height)
{
    // The length is given because the literal holds zero bytes, where a plain C string would end:
    // 8 signature bytes, 4 of chunk length and 4 of chunk type make 16.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG numbers are big-endian: 640 becomes 00 00 02 80.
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
    // Twenty bytes end after the width, so the height is missing.
    const std::string truncated = WriteFile("truncated.png", PngHeader(4, 4).substr(0, 20));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(truncated));
    // The .png name does not help: the bytes lack the PNG signature.
    const std::string jpeg = WriteFile("photo.png", "\xFF\xD8\xFF\xE0" + std::string(40, 'x'));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(jpeg));
    const std::string empty = WriteFile("empty.png", PngHeader(0, 4));
    EXPECT_EQ(nullptr, UIKit::Image::LoadPNG(empty));
    for (const std::string& p : {truncated, jpeg, empty})
        std::remove(p.c_str());
}

namespace
{
std::string Segment(unsigned char marker, const std::string& body)
{
    // A JPEG segment length counts its own two bytes but not the marker: a body of 14 gives 16,
    // stored as 00 10.
    const size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} +
           body;
}

// A frame header: precision, height, width, one component.
std::string Frame(unsigned char marker, int width, int height)
{
    return Segment(marker, std::string{'\x08', static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                                       static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), '\x01', '\x01',
                                       '\x11', '\x00'});
}
} // namespace

TEST(ImageTest, BytesInMemoryArePngOrJpeg)
{
    const std::string soi("\xFF\xD8", 2);
    // The explicit length again keeps the zero bytes; without it the string would end after
    // "JFIF".
    const std::string app0 = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    const std::string table = Segment(0xDB, std::string(65, '\x01'));
    const std::string scan = Segment(0xDA, std::string(10, '\0')) + "\x12\x34\xFF\xD9";
    struct Case
    {
        const char* name;
        std::string bytes;
        int width; // 0: no image
        int height;
    };
    // The cut at 26 leaves 2 bytes of start marker, 18 of APP0 and 6 of the frame, which ends
    // after the first height byte. The overlong segment declares 0x7FFF bytes, far more than
    // follow it.
    const Case cases[] = {
        {"png", PngHeader(48, 32), 48, 32},
        {"baseline jpeg", soi + app0 + table + Frame(0xC0, 640, 480) + scan, 640, 480},
        {"progressive jpeg after fill bytes", soi + app0 + "\xFF\xFF" + Frame(0xC2, 300, 2000) + scan, 300, 2000},
        {"jpeg whose tables come after the frame", soi + Frame(0xC1, 17, 9) + table + scan, 17, 9},
        {"jpeg scan before any frame", soi + app0 + scan, 0, 0},
        {"jpeg cut inside its frame", (soi + app0 + Frame(0xC0, 640, 480)).substr(0, 26), 0, 0},
        {"jpeg of zero width", soi + Frame(0xC0, 0, 480) + scan, 0, 0},
        {"jpeg segment longer than the bytes", soi + "\xFF\xE1\x7F\xFF" + Frame(0xC0, 8, 8), 0, 0},
        {"truncated png", PngHeader(4, 4).substr(0, 20), 0, 0},
        {"text", "<html>not found</html>", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<UIKit::Image> image = UIKit::Image::FromData(c.bytes, 2.0F);
        // Zero width marks a case that must give no image; the loop goes on before the pointer is
        // used.
        if (c.width == 0)
        {
            EXPECT_EQ(nullptr, image) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, image) << c.name;
        EXPECT_EQ(c.width, image->GetPixelWidth()) << c.name;
        EXPECT_EQ(c.height, image->GetPixelHeight()) << c.name;
        // Bytes carry no file name, so the scale is the one passed in. Sizes in points may be
        // fractional: 17 pixels give 8.5.
        EXPECT_EQ(c.width / 2.0F, image->GetSize().width) << c.name;
    }
}
