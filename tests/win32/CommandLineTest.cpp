/*
 * Checks two conversions by reversing them: quoted arguments are split again by Windows' own
 * parser, and wide names go through Narrow and back through Widen.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "CommandLine.h"
#include "WideText.h"

namespace tavrel {
namespace {

// What the started program reads back of `argument`, written into a command line after
// its own name.
std::wstring ReadBack(const std::wstring& argument) {
    const std::wstring commandLine =
        L"\"C:\\Program Files\\tavrel-cmd.exe\" --report " + QuotedArgument(argument) + L" end";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine.c_str(), &count);
    // Four parts are expected: program, --report, the argument and end. A bad quote would split
    // the argument or swallow the end, and the marker returned then equals none of the cases.
    std::wstring read =
        count == 4 && std::wstring(arguments[3]) == L"end" ? arguments[2] : L"<split wrongly>";
    LocalFree(arguments);
    return read;
}

TEST(QuotedArgument, EveryArgumentIsReadBackUnchanged) {
    // Backslashes matter only before a quote: were the last one in "ends in a backslash\" not
    // doubled, it would escape the closing quote and the argument would run on into " end".
    const wchar_t* const cases[] = {
        L"",
        L"plain",
        L"cmd.exe /c Move \"C:\\My Videos\\*.MP4\" \"D:\\Archive & Old\"",
        L"cmd.exe /c Move \"C:\\in\\*.MP4\" \"D:\\out\\\"",
        L"ends in a backslash\\",
        L"ends in two\\\\",
        L"\\\"quoted\\\"",
        L"a\\\\\"b",
        L"tab\there",
        L"%OS% ^ & | < > ( )",
    };
    for (const wchar_t* argument : cases) {
        SCOPED_TRACE(Narrow(argument));
        EXPECT_EQ(ReadBack(argument), argument);
    }
}

TEST(WideText, EveryWindowsNameComesBackAsItWas) {
    // Windows allows unpaired surrogates in file names, so these must survive too.
    const std::wstring cases[] = {
        L"clip.mp4",
        L"Vid\u00e9os \u4e2d\u6587",
        std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b'},  // a pair: one character
        std::wstring{L'a', wchar_t(0xD800), L'b'},                   // a lone half
        std::wstring{wchar_t(0xDC00)},
    };
    for (const std::wstring& name : cases) {
        EXPECT_EQ(Widen(Narrow(name)), name);
    }
    EXPECT_EQ(Narrow(L"Vid\u00e9os"), "Vid\xc3\xa9os");
    // The pair D83D DE00 is the single character U+1F600, hence one four-byte sequence, not two of
    // three bytes.
    EXPECT_EQ(Narrow(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xf0\x9f\x98\x80");
    // FF never occurs in UTF-8, and C3 opens a two-byte sequence that is cut short here.
    EXPECT_FALSE(Widen("\xff"));
    EXPECT_FALSE(Widen("\xc3"));
}

}  // namespace
}  // namespace tavrel
