// The interpreter's parameter-string parser: any text is either read as one Move command
// or refused with a message, and the string the move pass builds from a task always
// reads back as that task's folders and pattern.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "MoveCommand.h"

namespace {

using tavrel::fuzzing::Require;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Parameters(const tavrel::MoveCommand& command, const std::string& program,
                       const std::string& switchWord, const std::string& verb) {
    return program + " " + switchWord + " " + verb + " " +
           Quoted(command.sourceFolder + "/" + command.pattern) + " " +
           Quoted(command.targetFolder);
}

void CheckArbitraryText(const std::string& text) {
    const tavrel::ParsedCommand parsed = tavrel::ParseMoveCommand(text);
    Require(parsed.command.has_value() != !parsed.error.empty(),
            "a text is either a command or refused with a message");
    if (!parsed.command) {
        return;
    }
    const tavrel::MoveCommand& command = *parsed.command;
    Require(!command.pattern.empty() && command.pattern.find('/') == std::string::npos,
            "the pattern is one non-empty name");
    Require(!command.sourceFolder.empty() && !command.targetFolder.empty(),
            "both folders are named");
    // Quotes are gone after reading, so the command can be written out and read again.
    const tavrel::ParsedCommand again =
        tavrel::ParseMoveCommand(Parameters(command, "cmd.exe", "/c", "Move"));
    Require(again.command && again.command->sourceFolder == command.sourceFolder &&
                again.command->pattern == command.pattern &&
                again.command->targetFolder == command.targetFolder,
            "a command written out again reads the same");
}

// Any folder and pattern a task can hold (no double quote, which cannot be quoted).
std::string Name(FuzzedDataProvider& data, bool allowSlash) {
    std::string name = data.ConsumeRandomLengthString(40);
    std::erase(name, '"');
    if (!allowSlash) {
        std::erase(name, '/');
    }
    return name.empty() ? "x" : name;
}

void CheckBuiltCommand(FuzzedDataProvider& data) {
    static const char* const programs[] = {"cmd.exe", "CMD.EXE", "cmd"};
    static const char* const switches[] = {"/c", "/C"};
    static const char* const verbs[] = {"Move", "MOVE", "move", "mOvE"};
    tavrel::MoveCommand task;
    task.sourceFolder = Name(data, true);
    task.pattern = Name(data, false);
    task.targetFolder = Name(data, true);
    const std::string parameters =
        Parameters(task, data.PickValueInArray(programs), data.PickValueInArray(switches),
                   data.PickValueInArray(verbs));
    const tavrel::ParsedCommand parsed = tavrel::ParseMoveCommand(parameters);
    Require(parsed.command.has_value(), "the move pass's string is accepted");
    Require(parsed.command->sourceFolder == task.sourceFolder &&
                parsed.command->pattern == task.pattern &&
                parsed.command->targetFolder == task.targetFolder,
            "the move pass's string reads back as the task");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        CheckBuiltCommand(data);
    } else {
        CheckArbitraryText(data.ConsumeRemainingBytesAsString());
    }
    return 0;
}
