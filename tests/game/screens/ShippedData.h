#pragma once
// The shipped data's text files, read from the source tree.

#include "platform/jsonkit/JsonReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace ScreenTests
{
// The text of the file at that path under data/; a missing file fails the test.
inline std::string ReadShippedText(const std::string& file)
{
    std::ifstream in(TestSourceDir() + "/data/" + file, std::ios::binary);
    EXPECT_TRUE(in.good()) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The parsed JSON file at that path under data/; a file that does not parse fails the test.
inline JsonKit::Value ReadShippedJson(const std::string& file)
{
    std::ifstream in(TestSourceDir() + "/data/" + file);
    JsonKit::ParseResult parsed =
        JsonKit::Parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(parsed.ok) << file << ": " << parsed.error;
    return parsed.value;
}
} // namespace ScreenTests
