#include "EscapedText.h"

#include <gtest/gtest.h>

#include <string>

#include "TerminalSafe.h"

namespace tavrel {
namespace {

// Names others may give files in a shared folder, as they are printed, and back.
TEST(EscapedText, KeepsHostileNamesFromATerminalAndGivesThemBackExactly) {
    const struct {
        std::string name;
        std::string printed;
    } cases[] = {
        {"clip.mp4", "clip.mp4"},
        {"Fotos café 日本 🎞.jpg", "Fotos café 日本 🎞.jpg"},
        {"\x1b]0;owned\x07.jpg", "\\x1b]0;owned\\x07.jpg"},  // sets the window title
        {"\x1b[2J\x1b[H.jpg", "\\x1b[2J\\x1b[H.jpg"},        // clears the screen
        {"bell\x07\x07.jpg", "bell\\x07\\x07.jpg"},
        {"\x9b"
         "31m.jpg",
         "\\x9b31m.jpg"},  // an 8-bit CSI, no UTF-8
        {"\xc2\x9b"
         "31m.jpg",
         "\\xc2\\x9b31m.jpg"},               // U+009B, a C1 CSI
        {"\xc2\x85next", "\\xc2\\x85next"},  // U+0085, a next line
        {"del\x7f.jpg", "del\\x7f.jpg"},
        {"back\\x1b.jpg", "back\\\\x1b.jpg"},  // looks like an escape
        {"tab\tline\nreturn\r.jpg", "tab\\tline\\nreturn\\r.jpg"},
        {"latin1 \xe9t\xe9.jpg", "latin1 \\xe9t\\xe9.jpg"},
        {"overlong \xc0\xaf.jpg", "overlong \\xc0\\xaf.jpg"},
        {"surrogate \xed\xa0\x80.jpg", "surrogate \\xed\\xa0\\x80.jpg"},
        {"cut \xe6\x97", "cut \\xe6\\x97"},
        {std::string("nul\0.jpg", 8), "nul\\x00.jpg"},
        {"ends in \\", "ends in \\\\"},
    };
    for (const auto& [name, printed] : cases) {
        SCOPED_TRACE(printed);
        const std::string escaped = EscapedText(name);
        EXPECT_EQ(escaped, printed);
        EXPECT_TRUE(testing::TerminalSafe(escaped));
        EXPECT_EQ(UnescapedText(escaped), name);
    }
}

// Text written before there were \x escapes (a backslash before anything else) reads as
// it did; an escape cut short is read as its characters.
TEST(EscapedText, ReadsOlderTextAsBefore) {
    EXPECT_EQ(UnescapedText("a\\qb\\"), "aqb\\");
    EXPECT_EQ(UnescapedText("\\x4"), "x4");
    EXPECT_EQ(UnescapedText("\\xzz"), "xzz");
    EXPECT_EQ(UnescapedText("\\x4A"), "J");
}

}  // namespace
}  // namespace tavrel
