#include <cstdio>
#include <string>
#include <vector>

#include "MoveCommand.h"
#include "MoveFiles.h"
#include "MoveOutcome.h"
#include "ProgramArguments.h"

namespace {

constexpr const char* Usage =
    "Usage: tavrel-cmd [--report | --preview] 'cmd.exe /c Move \"<source folder>/<file type>\" "
    "\"<target folder>\"'\n"
    "  --report   tell the program that started the move what it did, in its own form\n"
    "  --preview  move nothing; report what a move would do now\n";

void Print(const tavrel::MoveOutcome& outcome) {
    if (!outcome.error.empty()) {
        std::fprintf(stderr, "%s\n", outcome.error.c_str());
        return;
    }
    if (!outcome.waiting.empty()) {
        std::printf("Waiting: %s\n", outcome.waiting.c_str());
        return;
    }
    for (const tavrel::NotMoved& file : outcome.notMoved) {
        std::fprintf(stderr, "%s: %s\n", file.name.c_str(), file.reason.c_str());
    }
    std::fflush(stderr);
    std::printf("%zu file(s) moved.\n", outcome.moved.size());
}

}  // namespace

// tavrel-cmd: stands in for the Windows command interpreter that the program hands each
// move to. Its last argument is the whole parameter string, e.g.
//   cmd.exe /c Move "/home/me/Videos/*.MP4" "/media/archive"
//   cmd.exe /c Move "C:\Users\me\Videos\*.MP4" "D:\Archive"       (on Windows)
// Exit status: 0 when every matching file moved (or would move); 1 when a file stayed, no
// file matched, a folder is missing or the move waits for a later pass; 2 when the
// arguments are not such a command.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments = tavrel::ProgramArguments(argc, argv);
    const std::size_t count = arguments.size();
    const bool report = count == 3 && arguments[1] == "--report";
    const bool preview = count == 3 && arguments[1] == "--preview";
    if (count != 2 && !report && !preview) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const tavrel::ParsedCommand parsed = tavrel::ParseMoveCommand(arguments.back());
    if (!parsed.command) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const tavrel::MoveOutcome outcome = preview ? tavrel::PreviewMatchingFiles(*parsed.command)
                                                : tavrel::MoveMatchingFiles(*parsed.command);
    if (report || preview) {
        tavrel::WriteStandardOutput(tavrel::WriteMoveReport(outcome));
    } else {
        Print(outcome);
    }
    return outcome.Succeeded() ? 0 : 1;
}
