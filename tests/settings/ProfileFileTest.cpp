/*
 * Pins down how single values are read from and written to a profile file. Tables of named cases
 * feed two parameterized tests: one writes a file and reads a value, the other writes a file,
 * changes a value and compares the whole content. Separate tests cover noise, huge files, missing
 * permissions, pipes, links and leftover temporary files. A read that fails gives no value, and a
 * write that fails gives false and leaves the file as it was.
 */
#include "ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "ChildProcess.h"
#include "ReadOnlyFolder.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

using testing::ReadFile;
using testing::TemporaryFolder;
using testing::WriteFile;

// No expected value means that the section or key is not found, which differs from the empty
// string of a key with nothing after its equals sign.
struct ReadCase {
    const char* name;
    std::string content;
    std::string section, key;
    std::optional<std::string> expected;
};

// GoogleTest finds this by the argument's type and prints the case name in place of the struct's
// raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheProfileRules) {
    TemporaryFolder folder;
    WriteFile(folder / "p.ini", GetParam().content);
    EXPECT_EQ(ReadProfileValue(folder / "p.ini", GetParam().section, GetParam().key),
              GetParam().expected);
}

// Well over the 2047 characters that a read returns at most. The limit counts characters, not
// bytes: 2046 times x and one two-byte character make 2047 characters in 2048 bytes and are kept
// whole, while the yz behind them is dropped.
const std::string LongValue(3000, 'x');

// Texts with NUL bytes are given with their length, since a std::string made from the bare literal
// would end at the first one. ValueEndsAtNul shows the order of steps: the value is cut at the
// NUL, then trimmed, then loses its quotes, which leaves a. Unquoting first would pair the opening
// quote with the one behind the NUL. Without a byte order mark, a file that is not valid UTF-8 as
// a whole is read as Windows-1252. In Utf16OddLength the last byte has no partner, and the value
// before it is still read.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileRead,
    ::testing::Values(
        ReadCase{"LetterCaseIgnored", "[interval]\nHOUR=07\n", "Interval", "Hour", "07"},
        ReadCase{"BlanksTrimmed", "[S]\n  k \t=  \t a b \t\n", "S", "k", "a b"},
        ReadCase{"DoubleQuotesRemoved", "[S]\nk= \"  padded \" \n", "S", "k", "  padded "},
        ReadCase{"SingleQuotesRemoved", "[S]\nk='x'\n", "S", "k", "x"},
        ReadCase{"OnlyOnePairRemoved", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
        ReadCase{"MismatchedQuotesKept", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
        ReadCase{"LoneQuoteKept", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase{"PresentButEmpty", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"AbsentKey", "[S]\nother=1\n", "S", "k", std::nullopt},
        ReadCase{"AbsentSection", "[T]\nk=1\n", "S", "k", std::nullopt},
        ReadCase{"FirstKeyWins", "[S]\nk=1\nk=2\n", "S", "k", "1"},
        ReadCase{"FirstSectionWins", "[S]\na=1\n[S]\na=2\nb=3\n", "S", "b", std::nullopt},
        ReadCase{"CrLfLines", "[S]\r\nk=v\r\n", "S", "k", "v"},
        ReadCase{"LoneCarriageReturnEndsALine", "[S]\rj=w\rk=v\r", "S", "k", "v"},
        ReadCase{"CrCrLfLeavesNoCarriageReturn", "[S]\r\r\nk=/in\r\r\n", "S", "k", "/in"},
        ReadCase{"ValueEndsAtNul", std::string("[S]\nk= \"a\" \0rest\"\n", 18), "S", "k", "a"},
        ReadCase{"BlanksAroundSectionName", " [ S ] \nk=v\n", "S", "k", "v"},
        ReadCase{"KeyBeforeAnySectionIgnored", "k=v\n[S]\n", "S", "k", std::nullopt},
        ReadCase{"EqualsInValueKept", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase{"NoFinalLineBreak", "[S]\nk=v", "S", "k", "v"},
        ReadCase{"CutAt2047", "[S]\nk=" + LongValue + "\n", "S", "k", std::string(2047, 'x')},
        ReadCase{"CutCountsCharacters", "[S]\nk=" + std::string(2046, 'x') + "\xC3\xA9" + "yz\n",
                 "S", "k", std::string(2046, 'x') + "\xC3\xA9"},
        ReadCase{"Utf8WithBom", "\xEF\xBB\xBF[S]\nk=\xE4\xB8\xAD\n", "S", "k", "\xE4\xB8\xAD"},
        ReadCase{"Windows1252", "[S]\nk=Caf\xE9 \x80\n", "S", "k", "Caf\xC3\xA9 \xE2\x82\xAC"},
        ReadCase{"Windows1252AfterALongAsciiRun",
                 "[Section]\nkey=" + std::string(30, 'a') + "\xE9" + std::string(20, 'b') + "\n",
                 "Section", "key", std::string(30, 'a') + "\xC3\xA9" + std::string(20, 'b')},
        ReadCase{"Utf16LeWithBom",
                 std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x2D\x4E\r\0\n\0", 22), "S", "k",
                 "\xE4\xB8\xAD"},
        ReadCase{"Utf16LeLoneCarriageReturns",
                 std::string("\xFF\xFE[\0S\0]\0\r\0k\0=\0v\0\r\0", 18), "S", "k", "v"},
        ReadCase{"Utf16BeWithBom",
                 std::string("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\x4E\x2D\0\r\0\n", 22), "S", "k",
                 "\xE4\xB8\xAD"},
        ReadCase{"Utf16BeSurrogatePair",
                 std::string("\xFE\xFF\0[\0S\0]\0\n\0k\0=\xD8\x3D\xDE\x00\0\n", 20), "S", "k",
                 "\xF0\x9F\x98\x80"},
        ReadCase{"Utf16OddLength", std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n\0\x41", 19), "S",
                 "k", "v"}),
    [](const auto& info) { return info.param.name; });

TEST(ProfileReadFaults, GiveNothingAndNeverThrow) {
    TemporaryFolder folder;
    EXPECT_EQ(ReadProfileValue(folder / "absent.ini", "S", "k"), std::nullopt);

    WriteFile(folder / "empty.ini", "");
    EXPECT_EQ(ReadProfileValue(folder / "empty.ini", "S", "k"), std::nullopt);

    std::filesystem::create_directory(folder / "folder.ini");
    EXPECT_EQ(ReadProfileValue(folder / "folder.ini", "S", "k"), std::nullopt);

    // The fixed seed gives the same 65536 bytes in each run. The line break written after them
    // ends whatever line the noise began, so that [S] starts on a line of its own.
    std::mt19937 random(7);
    std::string noise(1 << 16, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    WriteFile(folder / "noise.ini", noise + "\n[S]\nk=found\n");
    EXPECT_EQ(ReadProfileValue(folder / "noise.ini", "S", "k"), "found");

    const std::string longLine(100000, 'q');
    WriteFile(folder / "long.ini", "[S]\n" + longLine + "\nk=" + longLine + "\n");
    EXPECT_EQ(ReadProfileValue(folder / "long.ini", "S", "k"), std::string(2047, 'q'));
}

TEST(ProfileReadFaults, UnreadableFileGivesNothing) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "an administrator reads every file; a folder of that name covers it";
    }
    TemporaryFolder folder;
    WriteFile(folder / "p.ini", "[S]\nk=v\n");
    ::chmod((folder / "p.ini").c_str(), 0);
    EXPECT_EQ(ReadProfileValue(folder / "p.ini", "S", "k"), std::nullopt);
}

TEST(ProfileReadFaults, FiftyMegabyteFile) {
    TemporaryFolder folder;
    std::string content;
    content.reserve(50 << 20);
    // The current size goes into each section name, so no filler section repeats, and the wanted
    // section comes last, behind 50 MiB that the search has to pass.
    while (content.size() < (50u << 20)) {
        content += "[Filler" + std::to_string(content.size()) + "]\nkey=some value here\n";
    }
    content += "[S]\nk=last\n";
    WriteFile(folder / "big.ini", content);
    EXPECT_EQ(ReadProfileValue(folder / "big.ini", "S", "k"), "last");
    EXPECT_TRUE(WriteProfileValue(folder / "big.ini", "S", "k", "new"));
    // Cuts off the five bytes of last and its line break, then adds the new value: everything
    // before it must be unchanged.
    EXPECT_EQ(ReadFile(folder / "big.ini"), content.substr(0, content.size() - 5) + "new\n");
}

struct WriteCase {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// The part that may change begins right after the equals sign and ends before the line break. So K
// = old becomes K =new: the key keeps its letter case and the blank behind it, while the blank in
// front of the old value goes with that value.
TEST_P(ProfileWrite, ChangesOnlyItsOwnLine) {
    TemporaryFolder folder;
    WriteFile(folder / "p.ini", GetParam().before);
    ASSERT_TRUE(
        WriteProfileValue(folder / "p.ini", GetParam().section, GetParam().key, GetParam().value));
    EXPECT_EQ(ReadFile(folder / "p.ini"), GetParam().after);
}

// An added key goes before the blank lines that end its section. A file keeps its encoding while
// that can hold the text, and otherwise becomes UTF-8. The subtle case loses its last accent: the
// bytes C3 A9 in j were read as two Windows-1252 characters, but once E9 is gone the file would be
// valid UTF-8 and they would read as one. Converting the file keeps the meaning of j, which is why
// its two bytes become four.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileWrite,
    ::testing::Values(
        WriteCase{"ReplacesInPlace", "; note\r\n[s]\r\nK = old\r\nz=1\r\n[Other]\r\nk=keep\r\n",
                  "S", "k", "new", "; note\r\n[s]\r\nK =new\r\nz=1\r\n[Other]\r\nk=keep\r\n"},
        WriteCase{"AppendsAtEndOfSection", "[S]\na=1\n\n[T]\nb=2\n", "S", "k", "v",
                  "[S]\na=1\nk=v\n\n[T]\nb=2\n"},
        WriteCase{"AppendsSection", "[T]\nb=2\n", "S", "k", "v", "[T]\nb=2\n[S]\nk=v\n"},
        WriteCase{"AppendsAfterLastLineWithoutBreak", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
        WriteCase{"KeepsCrLfForNewLines", "[T]\r\nb=2", "S", "k", "v",
                  "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
        WriteCase{"CarriageReturnLinesKeepTheirBreaks", "[S]\ra=1\r[T]\rb=2\r", "S", "k", "v",
                  "[S]\ra=1\rk=v\r[T]\rb=2\r"},
        WriteCase{"CarriageReturnAfterTheLastLineKept", "[T]\r\nb=2\r", "S", "k", "v",
                  "[T]\r\nb=2\r[S]\r\nk=v\r\n"},
        // A line added after a line that ends in a line feed ends in one too: a carriage
        // return, the file's first break here, would join the empty line's line feed.
        WriteCase{"AddedLineEndsAsTheLineBeforeIt", "[T]\rb=2\r[S]\na=1\n\n[U]\n", "S", "k", "v",
                  "[T]\rb=2\r[S]\na=1\nk=v\n\n[U]\n"},
        WriteCase{"CrCrLfKeptAroundTheNewValue", "[S]\r\r\nk=old\r\r\nz=1\r\r\n", "S", "k", "new",
                  "[S]\r\r\nk=new\r\r\nz=1\r\r\n"},
        WriteCase{"EmptyValueKeepsKey", "[S]\nk=v\n", "S", "k", "", "[S]\nk=\n"},
        WriteCase{"ValueStoredAsGiven", "", "S", "k", " \"q\" ", "[S]\nk= \"q\" \n"},
        WriteCase{"FirstOfDuplicateKeys", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
        WriteCase{"Windows1252Kept", "[S]\nk=caf\xE9\n", "S", "k", "\xC3\xA9t\xC3\xA9",
                  "[S]\nk=\xE9t\xE9\n"},
        WriteCase{"Windows1252WithoutItsLastAccentBecomesUtf8", "[S]\nk=caf\xE9\nj=\xC3\xA9\n", "S",
                  "k", "cafe", "[S]\nk=cafe\nj=\xC3\x83\xC2\xA9\n"},
        WriteCase{"Windows1252BecomesUtf8", "[S]\nk=caf\xE9\nj=1\n", "S", "j", "\xE4\xB8\xAD",
                  "[S]\nk=caf\xC3\xA9\nj=\xE4\xB8\xAD\n"},
        WriteCase{"Utf16Kept", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22), "S",
                  "k", "\xE4\xB8\xAD",
                  std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x2D\x4E\r\0\n\0", 22)},
        WriteCase{"Utf16BeKept", std::string("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0v\0\n", 18), "S", "k",
                  "\xE4\xB8\xAD", std::string("\xFE\xFF\0[\0S\0]\0\n\0k\0=\x4E\x2D\0\n", 18)},
        WriteCase{"Utf16BeSectionAdded", std::string("\xFE\xFF\0[\0T\0]\0\r", 10), "S", "k", "v",
                  std::string("\xFE\xFF\0[\0T\0]\0\r\0[\0S\0]\0\r\0k\0=\0v\0\r", 26)}),
    [](const auto& info) { return info.param.name; });

TEST(ProfileWriteRoundTrip, ReadsBackWhatWasWritten) {
    TemporaryFolder folder;
    // None of these values begins or ends with a blank or a quote, since reading would strip
    // those. Inside a value, the characters ; # and = are plain text. The first write creates the
    // file, the later ones replace the same line.
    const std::string values[] = {"D:\\Archive & Old", "/home/ana/Vidéos/2024 (1)", "中文目录",
                                  "a;b#c=d", ""};
    for (const std::string& value : values) {
        ASSERT_TRUE(WriteProfileValue(folder / "p.ini", "Task1", "From", value));
        EXPECT_EQ(ReadProfileValue(folder / "p.ini", "Task1", "From"), value);
    }
}

TEST(ProfileWriteFaults, LineBreakIsRefusedAndNothingWritten) {
    TemporaryFolder folder;
    const std::string before = "[Task1]\nFrom=a\n";
    WriteFile(folder / "p.ini", before);
    // Written raw, this text would add a second section with a task of its own. A lone carriage
    // return is refused as well, because reading takes it for a line end.
    EXPECT_FALSE(WriteProfileValue(folder / "p.ini", "Task1", "From", "x\n[Task2]\nFileType=*"));
    EXPECT_FALSE(WriteProfileValue(folder / "p.ini", "Task1", "From", "x\ry"));
    EXPECT_EQ(ReadFile(folder / "p.ini"), before);
}

TEST(ProfileWriteFaults, UnwritablePlacesFailAndChangeNothing) {
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_FALSE(WriteProfileValue(folder / "dir.ini", "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "dir.ini"));
    EXPECT_FALSE(WriteProfileValue(folder / "missing" / "p.ini", "S", "k", "v"));

    std::filesystem::create_directory(folder / "locked");
    const std::string before = "[S]\nk=old\n";
    WriteFile(folder / "locked" / "p.ini", before);
    testing::ReadOnlyFolder readOnly(folder / "locked");
    if (!readOnly.active()) {
        GTEST_SKIP() << "cannot make a folder read-only here";
    }
    EXPECT_FALSE(WriteProfileValue(folder / "locked" / "p.ini", "S", "k", "new"));
    EXPECT_EQ(ReadFile(folder / "locked" / "p.ini"), before);
    // The one entry is p.ini itself: a failed save must not leave a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "locked"),
                            std::filesystem::directory_iterator()),
              1);
}

// An administrator passes every access check, yet a file nobody may write is one its
// owner chose to keep as it is.
TEST(ProfileWriteFaults, ReadOnlyFileIsRespectedByEveryone) {
    TemporaryFolder folder;
    // None of these modes has a write bit for anyone. The mode goes back to 0644 before the
    // comparison, so that the file can be read there and written again in the next round.
    for (const ::mode_t mode : {0444, 0400, 0000}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
        WriteFile(folder / "p.ini", "[S]\nk=old\n");
        ::chmod((folder / "p.ini").c_str(), mode);
        EXPECT_FALSE(WriteProfileValue(folder / "p.ini", "S", "k", "new"));
        ::chmod((folder / "p.ini").c_str(), 0644);
        EXPECT_EQ(ReadFile(folder / "p.ini"), "[S]\nk=old\n");
    }
}

// Opening a named pipe for reading waits for a writer, which would freeze the window; only
// a regular file, reached directly or through a link, holds settings.
TEST(ProfileReadFaults, NoFileButAFileSystemObjectIsUnreadableAndNeverWaitedFor) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0644), 0);
    std::filesystem::create_symlink("pipe.ini", folder / "link-to-pipe.ini");
    std::filesystem::create_symlink("/dev/null", folder / "device.ini");
    for (const char* name : {"pipe.ini", "link-to-pipe.ini", "device.ini"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = folder / name;
        // The calls run in a child process, so a wait for the pipe can be ended with that child
        // and does not hang the test run.
        testing::ChildProcess reader([&file] {
            ::alarm(10);  // a reader that waits is ended, and the test fails
            return ReadProfileValue(file, "S", "k") == std::nullopt &&
                   !ProfileSnapshot::Load(file).Value("S", "k") &&
                   !WriteProfileValue(file, "S", "k", "v");
        });
        EXPECT_TRUE(reader.Succeeded());
        // The status call follows links, so this checks what the name leads to: a save that had
        // put a new file in place of the pipe, the device or the link would show up as a regular
        // file.
        EXPECT_EQ(std::filesystem::status(folder / name).type(),
                  std::string_view(name) == "device.ini" ? std::filesystem::file_type::character
                                                         : std::filesystem::file_type::fifo);
    }
}

TEST(ProfileWriteSafety, KeepsPermissionsAndLinksAndLeavesNoTemporaryFile) {
    TemporaryFolder folder;
    WriteFile(folder / "real.ini", "[S]\nk=old\n");
    ::chmod((folder / "real.ini").c_str(), 0640);
    std::filesystem::create_symlink("real.ini", folder / "link.ini");

    ASSERT_TRUE(WriteProfileValue(folder / "link.ini", "S", "k", "new"));

    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadFile(folder / "real.ini"), "[S]\nk=new\n");
    struct stat info {};
    ::stat((folder / "real.ini").c_str(), &info);
    // The mask drops the file type bits that st_mode also holds. A save that puts a new file in
    // place of the old one has to carry 0640 over to it.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ProfileWriteSafety, TemporaryFileOfAKilledWriterIsReplacedByTheNextSave) {
    TemporaryFolder folder;
    WriteFile(folder / "p.ini", "[S]\nk=old\n");
    // The leftover bears the name that a save uses for p.ini: a dot in front and .tavrel-save
    // behind. Its half-written text must be discarded, not added to or taken for the settings.
    WriteFile(folder / ".p.ini.tavrel-save", "[S]\nk=half");
    ASSERT_TRUE(WriteProfileValue(folder / "p.ini", "S", "k", "new"));
    EXPECT_EQ(ReadFile(folder / "p.ini"), "[S]\nk=new\n");
    EXPECT_FALSE(std::filesystem::exists(folder / ".p.ini.tavrel-save"));
}

TEST(ProfileWriteSafety, DanglingLinkIsFollowed) {
    TemporaryFolder folder;
    // The link's relative target is resolved from the link's own folder, so the save creates
    // target.ini beside it and leaves the link a link.
    std::filesystem::create_symlink("target.ini", folder / "link.ini");
    ASSERT_TRUE(WriteProfileValue(folder / "link.ini", "S", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadFile(folder / "target.ini"), "[S]\nk=v\n");
}

}  // namespace
}  // namespace tavrel
