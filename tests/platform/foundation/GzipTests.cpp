// Gzip texts: gzip output that inflates back, zlib framing read as well, and the output cap
// that stops a small damaged or hostile input from inflating without bound.

#include "platform/foundation/Gzip.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace
{

TEST(GzipTest, ReadsGzipAndZlibFraming)
{
    const std::string text(10000, 'x');
    const std::string gzip = Foundation::GzipCompress(text);
    ASSERT_GE(gzip.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(gzip[0]), 0x1f);
    bool complete = false;
    EXPECT_EQ(Foundation::GzipDecompress(gzip, &complete), text);
    EXPECT_TRUE(complete);

    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string zlib(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlib.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 9),
              Z_OK);
    zlib.resize(size);
    EXPECT_EQ(Foundation::GzipDecompress(zlib, &complete), text);
    EXPECT_TRUE(complete);
}

TEST(GzipTest, CapAndDamageReportIncomplete)
{
    const std::string text(1 << 20, 'y');
    const std::string gzip = Foundation::GzipCompress(text);
    bool complete = true;
    EXPECT_EQ(Foundation::GzipDecompress(gzip, &complete, 1000).size(), 1000u);
    EXPECT_FALSE(complete);
    complete = true;
    const std::string partial = Foundation::GzipDecompress(gzip.substr(0, gzip.size() / 2), &complete);
    EXPECT_FALSE(complete);
    EXPECT_LT(partial.size(), text.size());
    EXPECT_EQ(Foundation::GzipDecompress("not compressed", &complete), "");
    EXPECT_FALSE(complete);
}

} // namespace
