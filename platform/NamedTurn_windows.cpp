/*
 * Turns a folder path into a mutex name, waits on that mutex in the constructor and releases it in
 * the destructor. Callers meet on one mutex when kind and upper-cased path agree, so they need one
 * spelling per folder, which FinalPathOf can give.
 */
#include <cstdint>

#include "NamedTurn.h"

namespace tavrel {

namespace {

// Names may not hold backslashes and folders match without regard to letter case, so the
// name carries a hash of the upper-cased path.
std::wstring MutexName(std::wstring_view kind, const std::wstring& folder) {
    std::wstring text = folder;
    ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : text) {
        // FNV-1a, taken over whole 16-bit units rather than bytes. Processes that compute it
        // differently would wait on different mutexes.
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t hex[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        hex[i] = L"0123456789abcdef"[hash & 15];
    }
    return L"Local\\tavrel-" + std::wstring(kind) + L"-" + hex;
}

}  // namespace

std::optional<std::wstring> FinalPathOf(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

NamedTurn::NamedTurn(std::wstring_view kind, const std::wstring& folder, DWORD milliseconds)
    : mutex_(::CreateMutexW(nullptr, FALSE, MutexName(kind, folder).c_str())) {
    if (mutex_) {
        const DWORD waited = ::WaitForSingleObject(mutex_.get(), milliseconds);
        // An abandoned mutex belongs to the waiter too, so it counts as held and has to be
        // released.
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        busy_ = waited == WAIT_TIMEOUT;
    }
}

NamedTurn::~NamedTurn() {
    // Only the thread that owns a mutex can release it, so the object must be destroyed on the
    // thread that built it.
    if (held_) {
        ::ReleaseMutex(mutex_.get());
    }
}

}  // namespace tavrel
