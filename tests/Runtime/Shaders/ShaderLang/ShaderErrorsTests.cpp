// The shader error list: ordering, uniqueness, the error check and logging of every entry.
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"

#include <gtest/gtest.h>

namespace
{
using ShaderLangTest::DescribeErrors;

// Fills ShaderErrors lists out of order and with repeats, then checks the sorted sequence through
// DescribeErrors and the entry count. Warnings are stored beside errors but do not make HasErrors
// true.
TEST(ShaderErrors, ErrorsSortBeforeWarningsThenByLineThenMessage)
{
    ShaderErrors errors;
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("late warning", 3, true);
    errors.AddShaderError("no line warning", -1, true);
    EXPECT_FALSE(errors.HasErrors());

    errors.AddShaderError("b", 500, false);
    errors.AddShaderError("a", 500, false);
    errors.AddShaderError("no line", -1, false);
    errors.AddShaderError("line zero", 0, false);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_EQ("E:no line@-1 | E:line zero@0 | E:a@500 | E:b@500 | W:no line warning@-1 | W:late warning@3",
              DescribeErrors(errors));
}

TEST(ShaderErrors, EqualEntriesAreKeptOnce)
{
    ShaderErrors errors;
    EXPECT_TRUE(errors.AddShaderError("syntax error", 7, false));
    EXPECT_FALSE(errors.AddShaderError("syntax error", 7, false));
    EXPECT_TRUE(errors.AddShaderError("syntax error", 8, false));
    // Severity is part of an entry's identity, so the same text and line as a warning is a third
    // entry.
    EXPECT_TRUE(errors.AddShaderError("syntax error", 7, true));
    EXPECT_EQ(3u, errors.Size());
    errors.Clear();
    EXPECT_TRUE(errors.Empty());
}
} // namespace
