#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "ProgramFolder.h"
#include "ShellHelper.h"
#include "SystemErrorText.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace tavrel {

namespace {

constexpr const wchar_t* InterpreterName = L"tavrel-cmd.exe";
// How often the launcher looks whether a mover whose report ended has exited too.
constexpr DWORD ReapMilliseconds = 100;
// Completion keys: a start was queued, or a report was read.
constexpr ULONG_PTR WakeKey = 1;
constexpr ULONG_PTR ReportKey = 2;

struct Start {
    std::wstring program;
    std::wstring commandLine;
    MoveEnded ended;
};

struct Child {
    OVERLAPPED overlapped{};  // the read under way; a completion finds its child through it
    UniqueHandle process;
    UniqueHandle report;  // the reading end of the pipe of its report, while open
    std::array<char, 65536> buffer{};
    std::string text;
    MoveEnded ended;
};

// The mover's own exit codes (tavrel-cmd's main); any other is the system's, given to a
// process that crashed (an exception code such as 0xC0000005) or that was ended from
// outside.
int AbnormalEnd(DWORD exitCode) {
    return exitCode <= 2 ? 0 : static_cast<int>(exitCode);
}

// The end of a mover the system refused to start.
MoveEnd Refused(DWORD error) {
    MoveEnd end;
    end.notStarted = SystemErrorText(static_cast<int>(error));
    return end;
}

// Loading a new process takes a while on a busy machine, and the countdown must not wait
// for it: one thread of ours starts the queued movers, reads the reports of those that
// give one (a named pipe each, read through one completion port) and tells each mover's
// end once its report was read to the end and it exited.
class Launcher {
  public:
    // Never destroyed: its thread may still wait on it while the program exits.
    static Launcher& Instance() {
        static Launcher* const launcher = new Launcher;
        return *launcher;
    }

    // False when the launcher has no thread to start the mover on.
    bool Enqueue(Start start) {
        if (!running_) {
            return false;
        }
        {
            const std::scoped_lock lock(mutex_);
            queue_.push_back(std::move(start));
        }
        return PostQueuedCompletionStatus(port_.get(), 0, WakeKey, nullptr) != 0;
    }

  private:
    Launcher() : port_(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {
        if (!port_) {
            return;
        }
        try {
            std::thread([this] { Run(); }).detach();
            running_ = true;
        } catch (const std::system_error&) {
            running_ = false;
        }
    }

    void Run() {
        for (;;) {
            DWORD bytes = 0;
            ULONG_PTR key = 0;
            OVERLAPPED* overlapped = nullptr;
            const bool waiting = std::ranges::any_of(
                children_, [](const std::unique_ptr<Child>& child) { return !child->report; });
            const BOOL done = GetQueuedCompletionStatus(port_.get(), &bytes, &key, &overlapped,
                                                        waiting ? ReapMilliseconds : INFINITE);
            if (overlapped != nullptr && key == ReportKey) {
                Child& child = *reinterpret_cast<Child*>(overlapped);
                if (done) {
                    child.text.append(child.buffer.data(), bytes);
                    ReadMore(child);
                } else {
                    child.report.Close();  // the mover closed its end: the report is whole
                }
            } else if (done && key == WakeKey) {
                StartQueued();
            }
            CollectFinished();
        }
    }

    void StartQueued() {
        std::deque<Start> starts;
        {
            const std::scoped_lock lock(mutex_);
            starts.swap(queue_);
        }
        for (Start& start : starts) {
            auto child = std::make_unique<Child>();
            child->ended = std::move(start.ended);
            const DWORD error = Spawn(start, *child);
            if (error != 0) {
                child->ended(Refused(error));
            } else {
                ReadMore(*child);
                children_.push_back(std::move(child));
            }
        }
    }

    // Starts `start`, never through a shell or cmd.exe, and without a console; its report
    // comes through a pipe of its own. 0, or the Windows error code of the failure.
    DWORD Spawn(Start& start, Child& child) {
        static unsigned serial = 0;
        const std::wstring name = L"\\\\.\\pipe\\tavrel-report-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(serial++);
        child.report = UniqueHandle(CreateNamedPipeW(
            name.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
            static_cast<DWORD>(child.buffer.size()), 0, nullptr));
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        UniqueHandle writing;
        if (child.report) {
            writing = UniqueHandle(
                CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr));
        }
        if (!writing || !CreateIoCompletionPort(child.report.get(), port_.get(), ReportKey, 0)) {
            return GetLastError();
        }
        // Only the pipe is handed down: a handle another thread made inheritable meanwhile
        // (Qt starting a program) must not keep the pipe open.
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        std::vector<char> attributes(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        HANDLE handedDown = writing.get();
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            return GetLastError();
        }
        if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handedDown,
                                       sizeof handedDown, nullptr, nullptr)) {
            const DWORD error = GetLastError();
            DeleteProcThreadAttributeList(list);
            return error;
        }
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdOutput = writing.get();
        startup.lpAttributeList = list;
        // No console at all, so no window and no console host process beside each mover: it
        // writes only into the pipe of its report.
        const DWORD flags =
            DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
        PROCESS_INFORMATION started{};
        const BOOL created =
            CreateProcessW(start.program.c_str(), start.commandLine.data(), nullptr, nullptr, TRUE,
                           flags, nullptr, nullptr, &startup.StartupInfo, &started);
        const DWORD error = created ? 0 : GetLastError();
        DeleteProcThreadAttributeList(list);
        if (!created) {
            return error;
        }
        CloseHandle(started.hThread);
        child.process = UniqueHandle(started.hProcess);
        return 0;
    }

    // Asks for the next part of the report; the port tells when it came, or that the
    // mover closed its end.
    static void ReadMore(Child& child) {
        child.overlapped = OVERLAPPED{};
        if (!ReadFile(child.report.get(), child.buffer.data(),
                      static_cast<DWORD>(child.buffer.size()), nullptr, &child.overlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            child.report.Close();
        }
    }

    // A mover is done once its report was read to the end and it has exited; how it
    // exited tells whether something killed it. Told under no lock of the launcher's.
    void CollectFinished() {
        std::erase_if(children_, [](const std::unique_ptr<Child>& child) {
            DWORD exitCode = 0;
            if (child->report || WaitForSingleObject(child->process.get(), 0) != WAIT_OBJECT_0 ||
                !GetExitCodeProcess(child->process.get(), &exitCode)) {
                return false;
            }
            child->ended({std::move(child->text), AbnormalEnd(exitCode), {}});
            return true;
        });
    }

    UniqueHandle port_;
    bool running_ = false;
    std::mutex mutex_;
    std::deque<Start> queue_;
    std::list<std::unique_ptr<Child>> children_;  // the launcher's thread only
};

// The mover beside the program; nothing when it is missing, so that a start fails at once.
std::optional<std::wstring> InterpreterPath() {
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::wstring interpreter = (folder / InterpreterName).wstring();
    const DWORD attributes = GetFileAttributesW(interpreter.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return interpreter;
}

bool StartInterpreter(const std::string& parameters, const std::wstring& options, MoveEnded ended) {
    try {
        std::optional<std::wstring> interpreter = InterpreterPath();
        const std::optional<std::wstring> wide = Widen(parameters);
        if (!interpreter || !wide) {
            return false;
        }
        std::wstring commandLine = QuotedArgument(*interpreter);
        if (!options.empty()) {
            commandLine += L" " + options;
        }
        commandLine += L" " + QuotedArgument(*wide);
        return Launcher::Instance().Enqueue(
            {std::move(*interpreter), std::move(commandLine), std::move(ended)});
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool RunReportingCommand(const std::string& parameters, MoveRun run, MoveEnded ended) {
    std::wstring options = run.mode == MoveMode::Preview ? L"--preview" : L"--report";
    if (run.keepBoth) {
        options += L" --keep-both";
    }
    return StartInterpreter(parameters, options, std::move(ended));
}

bool RunMoveBackCommand(const std::string& parameters, const FileStamp& unchanged,
                        const std::string& placeAs, MoveEnded ended) {
    const std::string stamp = FileStampText(unchanged);  // digits, colons and points
    std::wstring options = L"--report --if-unchanged " + std::wstring(stamp.begin(), stamp.end());
    if (!placeAs.empty()) {
        const std::optional<std::wstring> name = Widen(placeAs);
        if (!name) {
            return false;
        }
        options += L" --as " + QuotedArgument(*name);
    }
    return StartInterpreter(parameters, options, std::move(ended));
}

void OpenDocument(const std::string& target) {
    const std::optional<std::wstring> wide = Widen(target);
    if (wide) {
        ShellExecuteW(nullptr, nullptr, wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace tavrel
