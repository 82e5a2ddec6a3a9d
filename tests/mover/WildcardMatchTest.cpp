/*
 * Runs a table of patterns and names through WildcardPattern and checks the verdict for each pair,
 * then checks which patterns report having wildcards. A fresh pattern is built for every check, so
 * no state passes between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "WildcardMatch.h"

namespace tavrel {
namespace {

struct MatchCase {
    const char* pattern;
    std::string name;
    bool matches;
};

// Case is ignored beyond ASCII, so É equals é, yet ß does not expand to SS. A trailing `.*` also
// accepts a name without a dot: `report.*` takes `report` but not `reports`. An invalid UTF-8 byte
// in a pattern matches only that same byte.
TEST(WildcardPattern, MatchesNamesAsWindowsDoes) {
    // The name of 200 letters holds no `b`, so a matcher that tried every split among the eight
    // stars would practically never finish.
    const MatchCase cases[] = {
        {"*.MP4", "clip.mp4", true},
        {"*.MP4", "Clip.Mp4", true},
        {"*.MP4", "clip.mp4.part", false},
        {"*.MP4", "clipmp4", false},
        {"*.MP4", ".mp4", true},
        {"*.MP4", "MP4", false},
        {"*.MP4", "été.mp4", true},
        {"*.MP4", "clip.mp\xc3\xa9", false},
        {"*.mp4", "a.b.mp4", true},
        {"*.*", "README", true},
        {"*.*", "archive.tar.gz", true},
        {"*", "anything at all", true},
        {"report.*", "report", true},
        {"report.*", "REPORT.pdf", true},
        {"report.*", "reports", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", ".txt", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "abc", true},
        {"a*b*c", "acb", false},
        {"[1080p]*.mkv", "[1080p] Film.MKV", true},
        {"[1080p]*.mkv", "1 Film.mkv", false},
        {"[1080p]*.mkv", "p Film.mkv", false},
        {"{a,b}.txt", "a.txt", false},
        {"{a,b}.txt", "{a,b}.txt", true},
        {"a\\b.txt", "a\\b.txt", true},
        {"Clip.MP4", "clip.mp4", true},
        {"Clip.MP4", "clip.mp4x", false},
        {"ÉTÉ*.mov", "été 2024.MOV", true},
        {"straße.txt", "STRASSE.txt", false},
        {"*.bin", "\xff\xfe.bin", true},
        {"\xff.bin", "\xff.bin", true},
        {"\xff.bin", "\xfe.bin", false},
        {"*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
        // Linux names may hold a `*`; a `*` in the pattern is still a wildcard there.
        {"a*", "a*b", true},
        {"*.txt", "*x*.txt", true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
        EXPECT_EQ(WildcardPattern(c.pattern).Matches(c.name), c.matches);
    }
}

TEST(WildcardPattern, TellsAPlainNameFromAPattern) {
    EXPECT_TRUE(WildcardPattern("*.mp4").HasWildcards());
    EXPECT_TRUE(WildcardPattern("clip?.mp4").HasWildcards());
    // Brackets are literal, in line with `[1080p]*.mkv` rejecting `p Film.mkv` above.
    EXPECT_FALSE(WildcardPattern("[1080p] clip.mp4").HasWildcards());
}

}  // namespace
}  // namespace tavrel
