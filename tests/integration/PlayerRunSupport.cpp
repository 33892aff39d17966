#include "tests/integration/PlayerRunSupport.h"

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

bool SameColor(const uint8_t* argb, const Rgb& color)
{
    return std::abs(argb[1] - color.r) <= 3 && std::abs(argb[2] - color.g) <= 3 && std::abs(argb[3] - color.b) <= 3;
}

std::string MakePNG(const Rgb (&rows)[4])
{
    Image image(4, 4, ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(rows[y].r);
            p[2] = uint8_t(rows[y].g);
            p[3] = uint8_t(rows[y].b);
        }
    std::vector<uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, png));
    return std::string(png.begin(), png.end());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool LoadPNGFile(const std::string& path, Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ImageTarget target(image);
    return !bytes.empty() && LoadPNGIntoImage(target, bytes.data(), bytes.size());
}

std::string CopyDataSources(const char* tag)
{
    const std::string sources = MakeTestTempDir(tag);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return sources;
}
