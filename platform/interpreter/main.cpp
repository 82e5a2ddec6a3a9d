#include <cstdio>

#include "MoveCommand.h"
#include "MoveFiles.h"

// tavrel-cmd: stands in for the Windows command interpreter that the program hands each
// move to. Its one argument is the whole parameter string, e.g.
//   cmd.exe /c Move "/home/me/Videos/*.MP4" "/media/archive"
// Exit status: 0 when every matching file moved; 1 when a file stayed, no file matched
// or a folder is missing; 2 when the argument is not such a command.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "Usage: tavrel-cmd 'cmd.exe /c Move \"<source folder>/<file type>\" "
                     "\"<target folder>\"'\n");
        return 2;
    }
    const tavrel::ParsedCommand parsed = tavrel::ParseMoveCommand(argv[1]);
    if (!parsed.command) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const tavrel::MoveOutcome outcome = tavrel::MoveMatchingFiles(*parsed.command);
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "%s\n", outcome.error.c_str());
        return 1;
    }
    for (const tavrel::NotMoved& file : outcome.notMoved) {
        std::fprintf(stderr, "%s: %s\n", file.name.c_str(), file.reason.c_str());
    }
    std::fflush(stderr);
    std::printf("%zu file(s) moved.\n", outcome.moved);
    return outcome.Succeeded() ? 0 : 1;
}
