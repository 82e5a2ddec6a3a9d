/*
 * Runs ParseIntegerText over two tables: texts that must give a certain int, and texts that must
 * give no value at all, so that a refused text can never be taken for a 0.
 */
#include "IntegerText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrel {
namespace {

struct Case {
    std::string text;
    std::optional<int> value;
};

TEST(IntegerText, ReadsTheForms) {
    // $, x, X or 0x marks hexadecimal and follows the sign, so "-$10" is -16. The lowest int is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {"0", 0},
        {"00", 0},
        {"05", 5},
        {"48", 48},
        {"  7", 7},
        {"\t7", 7},
        {"+12", 12},
        {"-1", -1},
        {" -75", -75},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x3b", 59},
        {"-$10", -16},
        {"+0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntegerText(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(IntegerText, RejectsWhatIsNoWholeNumber) {
    // $80000000 is 2147483648, one past the largest int: it is refused, not wrapped to a negative
    // number.
    const char* const texts[] = {
        "",
        "   ",
        "ab",
        "1a",
        "12 ",
        "1.5",
        "-",
        "+",
        "$",
        "0x",
        "x",
        "0X1",
        "--1",
        "+-1",
        "1 2",
        "$G",
        "1e3",
        "0b1",
        "\n5",
        "2147483648",
        "-2147483649",
        "$80000000",
        "99999999999999999999",
    };
    for (const char* text : texts) {
        EXPECT_EQ(ParseIntegerText(text), std::nullopt) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tavrel
