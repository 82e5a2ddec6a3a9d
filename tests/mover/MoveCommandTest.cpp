/*
 * Checks how ParseMoveCommand splits the text of a cmd.exe move into source folder, pattern and
 * target folder, and that it refuses other shapes. Tables pair each raw command with the parts
 * expected; the tests create no folders, so the parts are judged as text. A parse is expected to
 * give either a command or an error text.
 */
#include <gtest/gtest.h>

#include "MoveCommand.h"

namespace tavrel {
namespace {

struct Accepted {
    const char* parameters;
    const char* sourceFolder;
    const char* pattern;
    const char* targetFolder;
};

// The first argument is cut at its last slash once the quotes are dropped: "/a/"b*.mp4 gives /a
// and b*.mp4. A bare clip.mp4 gets the folder ".", and /clip.mp4 keeps "/" rather than an empty
// folder. Percent signs, $( ) and backquotes stay literal, and a backslash before a closing quote
// does not escape it.
TEST(MoveCommand, ReadsTheMoveFormAsTheWindowsInterpreterDoes) {
    const Accepted cases[] = {
        {R"(cmd.exe /c Move "/home/me/My Videos/*.MP4" "/media/Archive & Old")",
         "/home/me/My Videos", "*.MP4", "/media/Archive & Old"},
        {R"(CMD.EXE /C MOVE "/a/clip.mp4" "/t")", "/a", "clip.mp4", "/t"},
        {R"(cmd.exe /c move "/a/x" /t)", "/a", "x", "/t"},
        {"cmd.exe \t /c   Move  \"/a/*\"\t\"/t\"  ", "/a", "*", "/t"},
        {R"(cmd.exe /c Move "rel/*.mp4" "out")", "rel", "*.mp4", "out"},
        {R"(cmd.exe /c Move "clip.mp4" "out")", ".", "clip.mp4", "out"},
        {R"(cmd.exe /c Move "/clip.mp4" "/t")", "/", "clip.mp4", "/t"},
        {R"(cmd.exe /c Move "/a/"b*.mp4 "/t")", "/a", "b*.mp4", "/t"},
        {R"(cmd.exe /c Move "/a %PATH% $(rm -rf ~) `id`;'/[1080p]*.mkv" "/t\x\")",
         "/a %PATH% $(rm -rf ~) `id`;'", "[1080p]*.mkv", "/t\\x\\"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.parameters);
        const ParsedCommand parsed = ParseMoveCommand(c.parameters);
        // Leaves the test on a refusal, as the lines below dereference the command.
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(parsed.command->sourceFolder, c.sourceFolder);
        EXPECT_EQ(parsed.command->pattern, c.pattern);
        EXPECT_EQ(parsed.command->targetFolder, c.targetFolder);
    }
}

#ifndef _WIN32
// A colon is an ordinary character of a POSIX name: the folder is kept as named, and a
// task's move text reads back as the task.
TEST(MoveCommand, AFolderEndingInAColonIsKeptAsNamed) {
    const ParsedCommand parsed = ParseMoveCommand(R"(cmd.exe /c Move "/media/C:/*.MP4" "/t")");
    ASSERT_TRUE(parsed.command) << parsed.error;
    EXPECT_EQ(parsed.command->sourceFolder, "/media/C:");
}
#endif

#ifdef _WIN32
// The program joins folder and file type with a backslash on Windows; a folder typed with
// slashes, as Qt's folder browser once stored them, still ends at the last one.
TEST(MoveCommand, ReadsWindowsFolders) {
    const Accepted cases[] = {
        {R"(cmd.exe /c Move "C:\My Videos\*.MP4" "D:\Archive")", "C:\\My Videos", "*.MP4",
         "D:\\Archive"},
        {R"(cmd.exe /c Move "C:\clip.mp4" "D:\")", "C:\\", "clip.mp4", "D:\\"},
        {R"(cmd.exe /c Move "C:/work/in\*.MP4" "D:/out")", "C:/work/in", "*.MP4", "D:/out"},
        {R"(cmd.exe /c Move "C:\in\\*.MP4" "D:\out")", "C:\\in\\", "*.MP4", "D:\\out"},
        {R"(cmd.exe /c Move "\\server\share\%OS%\*.mp4" "D:\%OS%")", "\\\\server\\share\\%OS%",
         "*.mp4", "D:\\%OS%"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.parameters);
        const ParsedCommand parsed = ParseMoveCommand(c.parameters);
        ASSERT_TRUE(parsed.command) << parsed.error;
        EXPECT_EQ(parsed.command->sourceFolder, c.sourceFolder);
        EXPECT_EQ(parsed.command->pattern, c.pattern);
        EXPECT_EQ(parsed.command->targetFolder, c.targetFolder);
    }
}
#endif

// Options, a second target, an unclosed quote and unquoted &, |, > or ^ refuse the whole command;
// nothing is skipped over. A first argument ending in a slash leaves no pattern and fails too.
TEST(MoveCommand, RefusesEverythingElseWithAMessage) {
    const char* const cases[] = {
        "",
        "cmd.exe",
        R"(cmd.exe /k Move "/a/*" "/t")",
        R"(cmd.exe /c Copy "/a/*" "/t")",
        R"(cmd.exe /c Move "/a/*")",
        R"(cmd.exe /c Move "/a/*" "/t" "/u")",
        R"(cmd.exe /c Move /Y "/a/*" "/t")",
        R"(cmd.exe /c Move "/a/* "/t")",
        R"(cmd.exe /c Move "/a/*" "/t" & del /q C:\)",
        R"(cmd.exe /c Move "/a/*" "/t" | more)",
        R"(cmd.exe /c Move "/a/*" "/t" > list.txt)",
        R"(cmd.exe /c Move "/a/*" ^"/t")",
        R"(cmd.exe /c Move "/a/" "/t")",
        R"(cmd.exe /c Move "/a/*" "")",
    };
    for (const char* parameters : cases) {
        SCOPED_TRACE(parameters);
        const ParsedCommand parsed = ParseMoveCommand(parameters);
        EXPECT_FALSE(parsed.command);
        EXPECT_FALSE(parsed.error.empty());
    }
}

}  // namespace
}  // namespace tavrel
