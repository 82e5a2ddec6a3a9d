#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "MoveOutcome.h"
#include "ProgramFolder.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace tavrel::testing {

struct MoverRun {
    DWORD exitCode = 0;
    std::string output;  // standard output: the report, with --report or --preview
    MoveOutcome Outcome() const { return ReadMoveReport(output); }
};

// The real tavrel-cmd.exe beside the tests, started as the program starts it: the move
// text as its one argument after an option, standard output through a pipe. To be killed
// at a chosen step, the tests' own build of it with pauses, tavrel-cmd-pausing.exe.
class MoverProcess {
  public:
    // `folder`: the mover's current folder (the test's own when empty). With `pauseAt`, the
    // pausing mover runs and stops at that step (TestPause_windows.h) once it signalled
    // `paused()`.
    MoverProcess(const std::string& parameters, const std::wstring& option = L"--report",
                 const std::filesystem::path& folder = {}, const char* pauseAt = nullptr) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE reading = nullptr;
        HANDLE writing = nullptr;
        if (!CreatePipe(&reading, &writing, &inherited, 0)) {
            return;
        }
        reading_ = UniqueHandle(reading);
        const UniqueHandle writingEnd(writing);
        SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
        if (pauseAt != nullptr) {
            static unsigned serial = 0;
            const std::string event = "tavrel-test-pause-" + std::to_string(GetCurrentProcessId()) +
                                      "-" + std::to_string(serial++);
            paused_ = UniqueHandle(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
            SetEnvironmentVariableA("TAVREL_TEST_PAUSE", pauseAt);
            SetEnvironmentVariableA("TAVREL_TEST_PAUSE_EVENT", event.c_str());
        }
        const std::wstring program =
            (ProgramFolder() / (pauseAt != nullptr ? "tavrel-cmd-pausing.exe" : "tavrel-cmd.exe"))
                .wstring();
        std::wstring commandLine = QuotedArgument(program);
        if (!option.empty()) {
            commandLine += L" " + option;
        }
        commandLine += L" " + QuotedArgument(Widen(parameters).value_or(L""));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writing;
        startup.hStdError = writing;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                           CREATE_NO_WINDOW, nullptr, folder.empty() ? nullptr : folder.c_str(),
                           &startup, &started)) {
            CloseHandle(started.hThread);
            process_ = UniqueHandle(started.hProcess);
        }
        if (pauseAt != nullptr) {
            SetEnvironmentVariableA("TAVREL_TEST_PAUSE", nullptr);
            SetEnvironmentVariableA("TAVREL_TEST_PAUSE_EVENT", nullptr);
        }
    }
    MoverProcess(const MoverProcess&) = delete;
    MoverProcess& operator=(const MoverProcess&) = delete;
    ~MoverProcess() {
        if (process_) {
            TerminateProcess(process_.get(), 1);
        }
    }

    bool started() const { return static_cast<bool>(process_); }

    // True once the mover stopped at its pause, within a generous bound.
    bool Paused() const {
        return paused_ && WaitForSingleObject(paused_.get(), 60000) == WAIT_OBJECT_0;
    }

    // Ends the mover as a crash or the task manager would, wherever it is.
    void Kill() { TerminateProcess(process_.get(), 9); }

    // Everything it wrote, once it ended.
    MoverRun Finish() {
        MoverRun run;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(reading_.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
            run.output.append(buffer, got);
        }
        WaitForSingleObject(process_.get(), INFINITE);
        GetExitCodeProcess(process_.get(), &run.exitCode);
        process_.Close();
        return run;
    }

  private:
    UniqueHandle process_;
    UniqueHandle reading_;
    UniqueHandle paused_;
};

inline MoverRun RunMover(const std::string& parameters, const std::wstring& option = L"--report",
                         const std::filesystem::path& folder = {}) {
    return MoverProcess(parameters, option, folder).Finish();
}

// The move text the program builds for a task on Windows.
inline std::string MoveText(const std::filesystem::path& from, const std::string& fileType,
                            const std::filesystem::path& to) {
    return "cmd.exe /c Move \"" + Narrow(from.wstring()) + "\\" + fileType + "\" \"" +
           Narrow(to.wstring()) + "\"";
}

}  // namespace tavrel::testing
