#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EnglishReasons.h"
#include "EscapedText.h"
#include "MoveCommand.h"
#include "MoveFiles.h"
#include "MoveOutcome.h"
#include "ProgramArguments.h"
#include "TargetNames.h"

namespace {

constexpr const char* Usage =
    "Usage: tavrel-cmd [--report | --preview] [--keep-both] [--if-unchanged <size>:<time> "
    "[--as <name>]] 'cmd.exe /c Move \"<source folder>/<file type>\" \"<target folder>\"'\n"
    "  --report        tell the program that started the move what it did, in its own form\n"
    "  --preview       move nothing; report what a move would do now\n"
    "  --keep-both     a file whose name is taken in the target folder moves under the next\n"
    "                  free numbered name (\"clip (2).mp4\") instead of staying\n"
    "  --if-unchanged  the file type is one file's exact name: move it back only while its size\n"
    "                  and modification time (seconds.nanoseconds) are these\n"
    "  --as            the name the file moved back takes in the target folder\n";

struct Options {
    bool report = false;
    bool preview = false;
    bool keepBoth = false;
    std::optional<tavrel::FileStamp> unchanged;
    std::optional<std::string> placeAs;
    std::string parameters;
};

// Each option at most once, before the move text; nothing when the arguments are wrong.
std::optional<Options> ReadOptions(const std::vector<std::string>& arguments) {
    const std::size_t count = arguments.size();
    Options options;
    std::size_t i = 1;
    for (; i + 1 < count; ++i) {
        const std::string_view option = arguments[i];
        if (option == "--report" && !options.report && !options.preview) {
            options.report = true;
        } else if (option == "--preview" && !options.report && !options.preview) {
            options.preview = true;
        } else if (option == "--keep-both" && !options.keepBoth) {
            options.keepBoth = true;
        } else if (option == "--if-unchanged" && !options.unchanged && i + 2 < count) {
            options.unchanged = tavrel::ParseFileStamp(arguments[++i]);
            if (!options.unchanged) {
                return std::nullopt;
            }
        } else if (option == "--as" && !options.placeAs && i + 2 < count &&
                   tavrel::IsPlainName(arguments[i + 1])) {
            options.placeAs = arguments[++i];
        } else {
            return std::nullopt;
        }
    }
    // A name to take is one file's, moved back as it was.
    if (count < 2 || i != count - 1 ||
        (options.placeAs && (!options.unchanged || options.keepBoth))) {
        return std::nullopt;
    }
    options.parameters = arguments[i];
    return options;
}

// Names, and folders in the messages, are whatever others chose in a shared folder: they
// are printed escaped, so that none can hand a terminal a command.
void Print(const tavrel::MoveOutcome& outcome) {
    using tavrel::EscapedText;
    if (outcome.noMatch) {
        std::fprintf(stderr, "%s\n", std::string(tavrel::NoMatchError).c_str());
        return;
    }
    if (!outcome.error.Empty()) {
        std::fprintf(stderr, "%s\n", EscapedText(outcome.error.Text()).c_str());
        return;
    }
    if (!outcome.waiting.Empty()) {
        std::printf("Waiting: %s\n", EscapedText(outcome.waiting.Text()).c_str());
        return;
    }
    for (const tavrel::NotMoved& file : outcome.notMoved) {
        std::fprintf(stderr, "%s: %s\n", EscapedText(file.name).c_str(),
                     EscapedText(file.reason.Text()).c_str());
    }
    std::fflush(stderr);
    std::printf("%zu file(s) moved.\n", outcome.moved.size());
}

}  // namespace

// tavrel-cmd: stands in for the Windows command interpreter that the program hands each
// move to. Its last argument is the whole parameter string, e.g.
//   cmd.exe /c Move "/home/me/Videos/*.MP4" "/media/archive"
//   cmd.exe /c Move "C:\Users\me\Videos\*.MP4" "D:\Archive"       (on Windows)
// With --if-unchanged it moves one file back (the History window's undo): the file type
// is then that file's exact name, and --as the name it takes back, where the move gave it
// a numbered one.
// Exit status: 0 when every matching file moved (or would move); 1 when a file stayed, no
// file matched, a folder is missing or the move waits for a later pass; 2 when the
// arguments are not such a command.
int main(int argc, char** argv) {
    const std::optional<Options> options = ReadOptions(tavrel::ProgramArguments(argc, argv));
    if (!options) {
        std::fputs(Usage, stderr);
        return 2;
    }
    tavrel::ParsedCommand parsed = tavrel::ParseMoveCommand(options->parameters);
    if (!parsed.command) {
        std::fprintf(stderr, "%s\n", tavrel::EscapedText(parsed.error).c_str());
        return 2;
    }
    parsed.command->unchanged = options->unchanged;
    parsed.command->keepBoth = options->keepBoth;
    parsed.command->placeAs = options->placeAs;
    // Written out before the run lets go of what the next would report in its place.
    const auto tell = [&options](const tavrel::MoveOutcome& outcome) {
        if (options->report || options->preview) {
            tavrel::WriteStandardOutput(tavrel::WriteMoveReport(outcome));
        } else {
            Print(outcome);
        }
        std::fflush(stdout);
        std::fflush(stderr);
    };
    tavrel::MoveOutcome outcome;
    if (options->preview) {
        outcome = tavrel::PreviewMatchingFiles(*parsed.command);
        tell(outcome);
    } else {
        outcome = tavrel::MoveMatchingFiles(*parsed.command, tell);
    }
    return outcome.Succeeded() ? 0 : 1;
}
