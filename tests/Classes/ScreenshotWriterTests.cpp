// The screenshot writer: every queued frame reaches its file, opaque and in its own pixels,
// even through a queue of one; a file that cannot be written is reported, once, by path.

#include "Classes/ScreenshotWriter.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A 3 x 2 frame whose bytes depend on the seed; alpha bytes vary too, to be made opaque.
std::vector<uint8_t> Frame(uint8_t seed)
{
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(seed + i * 7);
    return pixels;
}

bool ReadPng(const std::string& path, Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageTarget target(image);
    return !bytes.empty() && LoadPNGIntoImage(target, bytes.data(), bytes.size());
}
} // namespace

TEST(ScreenshotWriter, WritesEveryQueuedFrameOpaqueAndReportsTheFailedOnes)
{
    const std::string folder = MakeTestTempDir("screenshot-writer");
    const std::string missing = folder + "/no-such-folder/shot.png";
    ScreenshotWriter writer(2, 1);
    for (int i = 0; i < 6; ++i)
        writer.Submit(folder + "/shot-" + std::to_string(i) + ".png", 3, 2, Frame(uint8_t(i * 40)));
    writer.Submit(missing, 3, 2, Frame(1));
    writer.Submit(folder + "/short.png", 3, 2, std::vector<uint8_t>(5));
    writer.Finish();

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        Image image;
        ASSERT_TRUE(ReadPng(folder + "/shot-" + std::to_string(i) + ".png", image));
        ASSERT_EQ(ARGB32, image.GetFormat());
        ASSERT_EQ(3, image.GetWidth());
        ASSERT_EQ(2, image.GetHeight());
        // The decoder keeps the rows bottom first, as they were given.
        const std::vector<uint8_t> given = Frame(uint8_t(i * 40));
        const uint8_t* decoded = static_cast<const uint8_t*>(image.GetImageData());
        for (size_t p = 0; p < 6; ++p)
        {
            EXPECT_EQ(255, decoded[p * 4]) << p;
            for (size_t c = 0; c < 3; ++c)
                EXPECT_EQ(given[p * 4 + c], decoded[p * 4 + 1 + c]) << p;
        }
    }
    EXPECT_EQ((std::vector<std::string>{missing, folder + "/short.png"}), writer.TakeFailures());
    EXPECT_TRUE(writer.TakeFailures().empty());

    // The threads start again for shots after a finish.
    writer.Submit(folder + "/again.png", 3, 2, Frame(9));
    writer.Finish();
    Image again;
    EXPECT_TRUE(ReadPng(folder + "/again.png", again));
    EXPECT_TRUE(writer.TakeFailures().empty());
}

// A written shot's buffer serves the next shot of its size, and only of its size; the file of
// a shot in a buffer used again holds that shot's pixels.
TEST(ScreenshotWriter, HandsOutAWrittenShotsBufferForTheSameSizeOnly)
{
    const std::string folder = MakeTestTempDir("screenshot-writer-buffers");
    ScreenshotWriter writer(1, 4);
    std::vector<uint8_t> first = Frame(3);
    const uint8_t* firstBytes = first.data();
    writer.Submit(folder + "/first.png", 3, 2, std::move(first));
    writer.Finish();

    const std::vector<uint8_t> other = writer.TakeBuffer(2 * 2 * 4);
    EXPECT_EQ(other.size(), 16u);
    EXPECT_NE(other.data(), firstBytes);
    std::vector<uint8_t> again = writer.TakeBuffer(3 * 2 * 4);
    ASSERT_EQ(again.size(), 24u);
    EXPECT_EQ(again.data(), firstBytes) << "the written shot's buffer";
    const std::vector<uint8_t> given = Frame(8);
    std::copy(given.begin(), given.end(), again.begin());
    writer.Submit(folder + "/again.png", 3, 2, std::move(again));
    writer.Finish();

    Image image;
    ASSERT_TRUE(ReadPng(folder + "/again.png", image));
    const uint8_t* decoded = static_cast<const uint8_t*>(image.GetImageData());
    for (size_t p = 0; p < 6; ++p)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_EQ(given[p * 4 + c], decoded[p * 4 + 1 + c]) << p;
    EXPECT_TRUE(writer.TakeFailures().empty());
}
