// UTF-16 text made from UTF-8: legal text, a sequence cut off at the end, illegal bytes.

#include "Runtime/Text/UTF16String.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(UTF16String, FromUTF8)
{
    struct Case
    {
        const char* utf8;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"ab\xE4\xB8", {'a', 'b'}},        // cut off: the conversion ends before it
        {"a\xC3", {'a'}},
        {"a\xFF" "b", {}},                 // illegal: nothing
        {"\xC0\xAF", {}},                  // overlong
    };
    // The borrowing conversion shares one buffer over the cases: a shorter text after a
    // longer one must not show the rest of the earlier one.
    std::vector<uint16_t> buffer;
    for (const Case& c : cases)
    {
        const UTF16String text(c.utf8);
        EXPECT_EQ(std::vector<uint16_t>(text.text, text.text + text.length), c.expected) << c.utf8;
        EXPECT_EQ(text.owns, text.length > 0);
        const UTF16String borrowed = UTF16String::BorrowConverted(c.utf8, buffer);
        EXPECT_EQ(std::vector<uint16_t>(borrowed.text, borrowed.text + borrowed.length), c.expected) << c.utf8;
        EXPECT_FALSE(borrowed.owns);
    }

    const UTF16String original("copy me");
    UTF16String copy(original);
    EXPECT_NE(copy.text, original.text);
    copy = UTF16String("other");
    EXPECT_EQ(copy.length, 5);
    const UTF16String borrowed = UTF16String::Borrow(original.text, original.length);
    EXPECT_EQ(borrowed.text, original.text);
    EXPECT_FALSE(borrowed.owns);

    // A copy of the same length is written into the owned buffer; a move takes the
    // characters over, owned or borrowed, and leaves the source empty.
    UTF16String same("abcd");
    const uint16_t* storage = same.text;
    const UTF16String other("wxyz");
    const UTF16String view = UTF16String::Borrow(other.text, other.length);
    same = view;
    EXPECT_EQ(same.text, storage);
    EXPECT_TRUE(same.owns);
    EXPECT_EQ(std::vector<uint16_t>(same.text, same.text + 4), std::vector<uint16_t>({'w', 'x', 'y', 'z'}));
    UTF16String moved(std::move(same));
    EXPECT_EQ(moved.text, storage);
    EXPECT_TRUE(moved.owns);
    EXPECT_EQ(same.text, nullptr);
    EXPECT_FALSE(same.owns);
    moved = UTF16String::Borrow(other.text, other.length);
    EXPECT_EQ(moved.text, other.text) << "a borrowed text moved in stays borrowed";
    EXPECT_FALSE(moved.owns);
}
