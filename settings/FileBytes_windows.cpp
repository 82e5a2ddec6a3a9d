#include "FileBytes.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <system_error>

namespace tavrel {
namespace {

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    bool Close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path a file or folder is known by once links and mapped drives are resolved, so
// every spelling of one file saves into the same place and takes turns on the same lock.
// `file` itself when it does not exist (yet).
std::filesystem::path FinalPath(const std::filesystem::path& file) {
    const Handle handle(::CreateFileW(file.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        return file;
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle.get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return file;
        }
        if (length < final.size()) {
            final.resize(length);
            return final;
        }
        final.resize(length);
    }
}

// Windows locks no folder, so copies of the program saving into one folder take turns on
// a named mutex made from the folder's path. A copy that was killed while holding it
// leaves it abandoned, and the next waiter simply takes it over.
class FolderTurn {
  public:
    explicit FolderTurn(const std::filesystem::path& folder)
        : mutex_(::CreateMutexW(nullptr, FALSE, MutexName(folder).c_str())) {
        if (mutex_.valid()) {
            const DWORD waited = ::WaitForSingleObject(mutex_.get(), INFINITE);
            held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;
    ~FolderTurn() {
        if (held_) {
            ::ReleaseMutex(mutex_.get());
        }
    }
    bool held() const { return held_; }

  private:
    // Names may not hold backslashes and folders match without regard to letter case,
    // so the name carries a hash of the upper-cased path.
    static std::wstring MutexName(const std::filesystem::path& folder) {
        std::wstring text = folder.wstring();
        ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
        std::uint64_t hash = 14695981039346656037ull;
        for (wchar_t c : text) {
            hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
        }
        wchar_t hex[17] = {};
        for (int i = 15; i >= 0; --i, hash >>= 4) {
            hex[i] = L"0123456789abcdef"[hash & 15];
        }
        return std::wstring(L"Local\\tavrel-save-") + hex;
    }

    Handle mutex_;
    bool held_ = false;
};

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
        if (::MoveFileExW(replacement.c_str(), target.c_str(),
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
    const Handle handle(::CreateFileW(file.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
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
    const FolderTurn turn(FinalPath(target.parent_path()));

    FileContent content = ReadFileBytes(target);
    if (content.status == FileReadStatus::Failed) {
        return false;
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (content.status == FileReadStatus::Read) {
        const DWORD existing = ::GetFileAttributesW(target.c_str());
        if (existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_READONLY) != 0) {
            return false;
        }
        // Refused when the user may not write it, or another program holds it open
        // without letting others write.
        if (!Handle(::CreateFileW(target.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr))
                 .valid()) {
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
        ::DeleteFileW(temporary.c_str());
    }
    Handle out(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes,
                             nullptr));
    if (!out.valid()) {
        return false;
    }
    bool ok = WriteAll(out.get(), *bytes) && ::FlushFileBuffers(out.get()) != 0;
    ok = out.Close() && ok;
    ok = ok && MoveIntoPlace(temporary, target);
    if (!ok) {
        ::DeleteFileW(temporary.c_str());
    }
    return ok;
}

}  // namespace tavrel
