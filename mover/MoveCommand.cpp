/*
 * Splits the parameter string into words, checks them in order and builds a MoveCommand from the
 * last two. The first check that fails ends the parse with its own message through Refuse, so a
 * result holds either a command or an error. Only the text is judged; whether the folders exist is
 * not looked at.
 */
#include "MoveCommand.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "PathSeparator.h"

namespace tavrel {

namespace {

constexpr std::string_view ExpectedForm =
    "Expected: cmd.exe /c Move \"<source folder>/<file type>\" \"<target folder>\".";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Outside quotes these characters join, pipe or redirect commands in the Windows
// interpreter, or escape the next character; none of that is reproduced, so a string
// holding one is refused rather than read differently from the interpreter.
bool IsCommandOperator(char c) {
    return c == '&' || c == '|' || c == '<' || c == '>' || c == '^';
}

// The casts matter: tolower is undefined for negative values, which the bytes of non-ASCII letters
// have where char is signed.
bool EqualsIgnoringCase(std::string_view text, std::string_view expected) {
    return std::ranges::equal(text, expected, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

struct Words {
    std::vector<std::string> list;
    std::string error;
};

// A quote only switches the mode, so it may open or close inside a word: a"b c"d is the one word
// ab cd. It also starts a word, so "" gives an empty one instead of vanishing.
Words SplitWords(std::string_view text) {
    Words words;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && IsBlank(c)) {
            if (inWord) {
                words.list.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is emptied before the next
                // word.
                current.clear();
                inWord = false;
            }
        } else if (!quoted && IsCommandOperator(c)) {
            words.error = std::string("Only one Move command is understood; '") + c +
                          "' outside double quotes is not accepted.";
            // The words found so far stay in the list, so the caller has to look at the error
            // first.
            return words;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted) {
        words.error = "A double quote is not closed.";
        return words;
    }
    if (inWord) {
        words.list.push_back(std::move(current));
    }
    return words;
}

ParsedCommand Refuse(std::string error) {
    return {std::nullopt, std::move(error)};
}

}  // namespace

ParsedCommand ParseMoveCommand(std::string_view parameters) {
    Words words = SplitWords(parameters);
    if (!words.error.empty()) {
        return Refuse(std::move(words.error));
    }
    const std::vector<std::string>& list = words.list;
    // The size is tested first, which makes list[1] and list[2] valid here and below.
    if (list.size() < 3 || !EqualsIgnoringCase(list[1], "/c")) {
        return Refuse(std::string(ExpectedForm));
    }
    if (!EqualsIgnoringCase(list[2], "move")) {
        return Refuse("Only the Move command is understood, not \"" + list[2] + "\".");
    }
    // A folder name with a blank outside quotes falls apart into several words and ends here, as
    // does a switch such as /Y.
    if (list.size() != 5) {
        return Refuse("Move takes exactly two names, a source and a target. " +
                      std::string(ExpectedForm));
    }
    const std::string& source = list[3];
    const std::string& target = list[4];
    // A target written as "" counts as a word and so passes the count above.
    if (target.empty()) {
        return Refuse("The target folder is empty.");
    }
    const std::size_t slash = source.find_last_of(FolderSeparators);
    MoveCommand command;
    command.pattern = slash == std::string::npos ? source : source.substr(slash + 1);
    if (slash == std::string::npos) {
        command.sourceFolder = ".";
    } else {
        command.sourceFolder = source.substr(0, slash);
        // Without its separator a root is no folder ("") or, on Windows, another one:
        // "C:" is the current folder of drive C, not its root.
        if (command.sourceFolder.empty() || (DriveLetters && command.sourceFolder.back() == ':')) {
            command.sourceFolder += source[slash];
        }
    }
    // Reached by a source that ends in a separator, such as /photos/, and by an empty one.
    if (command.pattern.empty()) {
        return Refuse("No file name or pattern follows the source folder \"" + source + "\".");
    }
    command.targetFolder = target;
    return {std::move(command), {}};
}

}  // namespace tavrel
