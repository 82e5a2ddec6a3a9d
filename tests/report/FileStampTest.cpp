#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "FileStamp.h"

namespace tavrel {
namespace {

// The text of a stamp is kept in History.log and in the mover's records: every version
// must write it as the first did, and read it back whole.
TEST(FileStamp, IsWrittenAsItAlwaysWasAndReadBack) {
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    const struct {
        FileStamp stamp;
        std::string text;
    } cases[] = {
        {{1048576, 1765792446, 123, std::nullopt}, "1048576:1765792446.000000123"},
        {{0, 0, 0, std::nullopt}, "0:0.000000000"},
        {{5, -1, 999999999, std::nullopt}, "5:-1.999999999"},
        {{1, 1765792446, 5, StampIdentity{2049, 1310720, 1765792447, 999999999}},
         "1:1765792446.000000005:2049:1310720:1765792447.999999999"},
        {{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), 0,
          StampIdentity{Largest, Largest, std::numeric_limits<std::int64_t>::max(), 1}},
         "9223372036854775807:-9223372036854775808.000000000:18446744073709551615:"
         "18446744073709551615:9223372036854775807.000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FileStampText(c.stamp), c.text);
        const std::optional<FileStamp> read = ParseFileStamp(c.text);
        ASSERT_TRUE(read);
        EXPECT_EQ(FileStampText(*read), c.text);
    }
}

}  // namespace
}  // namespace tavrel
