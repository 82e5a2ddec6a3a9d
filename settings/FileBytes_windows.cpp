#include "FileBytes.h"

#include <windows.h>

#include <atomic>
#include <random>
#include <system_error>

#include "LongPath.h"
#include "NamedTurn.h"
#include "UniqueHandle.h"

namespace tavrel {
namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Every file is opened in the long form, so a settings folder past 260 characters works.
std::wstring Long(const std::filesystem::path& path) {
    return LongPathForm(path.wstring());
}

// The path a file or folder is known by once links and mapped drives are resolved, so
// every spelling of one file saves into the same place and takes turns on the same lock.
// `file` itself when it does not exist (yet).
std::filesystem::path FinalPath(const std::filesystem::path& file) {
    const UniqueHandle handle(::CreateFileW(Long(file).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::optional<std::wstring> final;
    if (handle) {
        final = FinalPathOf(handle.get());
    }
    return final ? std::filesystem::path(*final) : file;
}

// While the turn is held the temporary file has one fixed name, so a file left by a
// writer that was killed is found and replaced by the next save. Without it a unique
// name keeps two writers apart.
std::filesystem::path TemporaryFile(const std::filesystem::path& target, bool held) {
    const std::wstring base = L"." + target.filename().wstring() + L".tavrel-save";
    if (held) {
        return target.parent_path() / base;
    }
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    return target.parent_path() /
           (base + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) +
            L"-" + std::to_wstring(random() % 1000000));
}

constexpr DWORD MaxChunk = 1u << 30;
constexpr int ReplaceAttempts = 50;
constexpr DWORD ReplaceRetryMilliseconds = 10;

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD chunk = left < MaxChunk ? static_cast<DWORD>(left) : MaxChunk;
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Windows refuses to replace a file while any program has it open, even one that reads it
// for a moment (another copy of the program reading its settings, a virus scanner), so a
// refused replacement is tried again for a short while before the save gives up.
bool MoveIntoPlace(const std::filesystem::path& replacement, const std::filesystem::path& target) {
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(Long(replacement).c_str(), Long(target).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            attempt == ReplaceAttempts) {
            return false;
        }
        ::Sleep(ReplaceRetryMilliseconds);
    }
}

// The attributes a user may have set on the settings file, which the new file keeps. Its
// permissions are the ones the folder hands down, as for a file any editor saves there.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

FileContent ReadFileBytes(const std::filesystem::path& file) {
    // Other programs may keep the file open, even for writing; reading must not stop them.
    const UniqueHandle handle(::CreateFileW(Long(file).c_str(), GENERIC_READ, ShareAll, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        const DWORD error = ::GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? FileReadStatus::Missing : FileReadStatus::Failed, {}};
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle.get(), &size)) {
        return {FileReadStatus::Failed, {}};
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle.get(), buffer, sizeof buffer, &got, nullptr)) {
            return {FileReadStatus::Failed, {}};
        }
        if (got == 0) {
            return {FileReadStatus::Read, std::move(bytes)};
        }
        bytes.append(buffer, got);
    }
}

bool RewriteFile(const std::filesystem::path& file,
                 const std::function<std::optional<std::string>(FileContent)>& rewrite) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        return false;
    }
    const std::filesystem::path target = FinalPath(absolute);
    // Copies of the program saving into one folder take turns on a mutex of their own,
    // never on a mover's, so a save never waits for a move.
    const NamedTurn turn(L"save", FinalPath(target.parent_path()).wstring(), INFINITE);

    FileContent content = ReadFileBytes(target);
    if (content.status == FileReadStatus::Failed) {
        return false;
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (content.status == FileReadStatus::Read) {
        const DWORD existing = ::GetFileAttributesW(Long(target).c_str());
        if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_READONLY) != 0) {
            return false;
        }
        // Refused when the user may not write it, or another program holds it open
        // without letting others write.
        if (!UniqueHandle(::CreateFileW(Long(target).c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
            return false;
        }
        if ((existing & KeptAttributes) != 0) {
            attributes = existing & KeptAttributes;
        }
    }
    const std::optional<std::string> bytes = rewrite(std::move(content));
    if (!bytes) {
        return false;
    }

    const std::filesystem::path temporary = TemporaryFile(target, turn.held());
    if (turn.held()) {
        ::DeleteFileW(Long(temporary).c_str());
    }
    UniqueHandle out(::CreateFileW(Long(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   attributes, nullptr));
    if (!out) {
        return false;
    }
    bool ok = WriteAll(out.get(), *bytes) && ::FlushFileBuffers(out.get()) != 0;
    ok = out.Close() && ok;
    ok = ok && MoveIntoPlace(temporary, target);
    if (!ok) {
        ::DeleteFileW(Long(temporary).c_str());
    }
    return ok;
}

}  // namespace tavrel
