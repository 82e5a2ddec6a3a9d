/*
 * Creates the mover's hidden files under random names, removes them when their holder goes out of
 * scope, and goes through those that earlier runs left. Creating and recognising rest on one
 * identity, the user and default owner in the process token, read once and kept. Creation can
 * write that user into an access list; the check of a leftover compares its owner, and for a
 * private file its list too, with the same identity. A leftover is opened first, checked through
 * that handle and handed on with it, so the file checked is the file visited.
 */
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <array>
#include <utility>

#include "OwnFiles_windows.h"
#include "UnguessableName.h"

namespace tavrel {

namespace {

// A name drawn at random is taken only by chance or by a leftover; a few tries suffice.
constexpr int MaxNameAttempts = 8;

// What this process is: its user, and the owner its new files get.
struct Identity {
    // Both hold the raw token answer. The SID pointer inside points into the same buffer, so
    // moving the vector keeps it valid, while a copy would still point into the first buffer.
    std::vector<BYTE> user;
    std::vector<BYTE> owner;
};

// Asks twice: the first call has no buffer and fails on purpose, only to report the size needed.
// Empty when either call gives nothing.
std::vector<BYTE> TokenPart(HANDLE token, TOKEN_INFORMATION_CLASS part) {
    DWORD size = 0;
    GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<BYTE> bytes(size);
    if (size == 0 || !GetTokenInformation(token, part, bytes.data(), size, &size)) {
        return {};
    }
    return bytes;
}

// The token is read at the first call only. A failure is kept as well: the part that could not be
// read stays empty for the rest of the run.
const Identity& ThisProcess() {
    static const Identity identity = [] {
        Identity found;
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            found.user = TokenPart(token, TokenUser);
            found.owner = TokenPart(token, TokenOwner);
            CloseHandle(token);
        }
        return found;
    }();
    return identity;
}

// Points into the static identity, so callers must not free it. Null when the user is unknown,
// which they test first, since EqualSid needs two valid SIDs.
PSID UserSid() {
    const std::vector<BYTE>& user = ThisProcess().user;
    return user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
}

PSID OwnerSid() {
    const std::vector<BYTE>& owner = ThisProcess().owner;
    return owner.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner;
}

// Only this user may open the file: the access list is its own, not the folder's.
PSECURITY_DESCRIPTOR OwnFileSecurity() {
    // Built once and kept for the whole run, because each private file created is given this same
    // descriptor.
    static const PSECURITY_DESCRIPTOR security = []() -> PSECURITY_DESCRIPTOR {
        wchar_t* user = nullptr;
        if (UserSid() == nullptr || !ConvertSidToStringSidW(UserSid(), &user)) {
            return nullptr;
        }
        // `D:P` starts an access list that takes no entries over from the folder; its one entry
        // allows (`A`) full file access (`FA`) to the user's SID.
        const std::wstring text = L"D:P(A;;FA;;;" + std::wstring(user) + L")";
        LocalFree(user);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        return ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                                    &descriptor, nullptr)
                   ? descriptor
                   : nullptr;
    }();
    return security;
}

bool IsTrusted(PSID sid) {
    static const std::array<std::vector<BYTE>, 2> everPowerful = [] {
        std::array<std::vector<BYTE>, 2> sids;
        const WELL_KNOWN_SID_TYPE types[] = {WinLocalSystemSid, WinBuiltinAdministratorsSid};
        for (std::size_t i = 0; i < sids.size(); ++i) {
            DWORD size = SECURITY_MAX_SID_SIZE;
            // Room for the longest SID there can be. The unused tail does no harm, as EqualSid
            // goes by the length within the SID.
            sids[i].resize(size);
            if (!CreateWellKnownSid(types[i], nullptr, sids[i].data(), &size)) {
                // An empty entry marks a SID that could not be made; the search below skips it
                // instead of comparing garbage.
                sids[i].clear();
            }
        }
        return sids;
    }();
    if ((UserSid() != nullptr && EqualSid(sid, UserSid())) ||
        (OwnerSid() != nullptr && EqualSid(sid, OwnerSid()))) {
        return true;
    }
    return std::ranges::any_of(everPowerful, [sid](const std::vector<BYTE>& trusted) {
        return !trusted.empty() && EqualSid(sid, const_cast<BYTE*>(trusted.data()));
    });
}

// No access list at all lets everybody in.
bool LetsInOnlyTrusted(PACL list) {
    // A list that cannot be read counts as one that lets others in. A list with no entries passes,
    // since it lets in nobody.
    ACL_SIZE_INFORMATION size{};
    if (list == nullptr || !GetAclInformation(list, &size, sizeof size, AclSizeInformation)) {
        return false;
    }
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry)) {
            return false;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // A denial only takes access away, so it does not matter whom it names.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            continue;
        }
        // The type is tested before the SID is read: other kinds of entry may keep their SID
        // elsewhere, so SidStart would point at something else. They count as letting others in.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            !IsTrusted(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart)) {
            return false;
        }
    }
    return true;
}

}  // namespace

OwnFile OwnFile::Create(HANDLE folder, std::wstring_view prefix, Access access, DWORD& error,
                        const std::function<DWORD(const std::wstring& name)>& record) {
    OpenRequest request;
    // DELETE is asked for now so that the file can later be removed, or given its final name,
    // through this same handle.
    request.access = GENERIC_READ | GENERIC_WRITE | DELETE;
    // Fails when the name is taken, so a file somebody else put there is never opened or
    // overwritten.
    request.disposition = FILE_CREATE;
    request.options = FILE_NON_DIRECTORY_FILE;
    request.attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    request.security = access == Access::ThisUser ? OwnFileSecurity() : nullptr;
    OwnFile file;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const std::string drawn = UnguessableName("");
        const std::wstring name = std::wstring(prefix) + std::wstring(drawn.begin(), drawn.end());
        // Recording comes before creating: a mover killed between the two leaves a record without
        // a file, never a file that no record names. A name that turns out to be taken has
        // therefore been recorded too.
        if (record && (error = record(name)) != 0) {
            return file;
        }
        file.handle_ = OpenInFolder(folder, name, request, error);
        // Only a taken name is worth another draw; any other error would meet the next name as
        // well. When all tries are used up, the result is empty and `error` still says that the
        // file exists.
        if (file.handle_ || error != ERROR_FILE_EXISTS) {
            file.remove_ = static_cast<bool>(file.handle_);
            return file;
        }
    }
    return file;
}

// The file held so far is removed before the other is taken over. Without the test for
// self-assignment, assigning a file to itself would remove it.
OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
    if (this != &other) {
        Remove();
        handle_ = std::move(other.handle_);
        remove_ = std::exchange(other.remove_, false);
    }
    return *this;
}

void OwnFile::Remove() {
    // The flag alone does not show that a file is held: the defaulted move constructor copies it
    // and leaves it set in the object moved from.
    if (remove_ && handle_) {
        RemoveThrough(handle_.get());
    }
    remove_ = false;
    handle_.Close();
}

bool IsOwnFile(HANDLE file, const FileStatus& status, Access access) {
    // With two or more links the content also stands under another name, so it is refused like a
    // folder or a link.
    if ((status.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        status.links != 1) {
        return false;
    }
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR security = nullptr;
    // `owner` and `list` point into `security`, so the verdict must be complete before that block
    // is freed.
    if (GetSecurityInfo(file, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &security) != ERROR_SUCCESS) {
        return false;
    }
    const bool own = owner != nullptr &&
                     ((UserSid() != nullptr && EqualSid(owner, UserSid())) ||
                      (OwnerSid() != nullptr && EqualSid(owner, OwnerSid()))) &&
                     (access == Access::Inherited || LetsInOnlyTrusted(list));
    LocalFree(security);
    return own;
}

std::vector<std::string> ForEachAbandonedFile(
    HANDLE folder, const std::vector<FolderEntry>& leftovers, std::wstring_view prefix,
    Access access,
    const std::function<void(const FolderEntry& entry, HANDLE file, const FileStatus& status)>&
        visit) {
    std::vector<std::string> leftAlone;
    OpenRequest request;
    // READ_CONTROL is what lets IsOwnFile read the owner and the access list through this handle.
    request.access = GENERIC_READ | DELETE | READ_CONTROL;
    request.disposition = FILE_OPEN;
    // A link is opened as itself, not followed, so IsOwnFile sees its reparse attribute and turns
    // it down.
    request.options = FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT;
    for (const FolderEntry& entry : leftovers) {
        if (!entry.wideName.starts_with(prefix)) {
            continue;
        }
        DWORD error = 0;
        // Closed at the end of each round, so `visit` must finish with the handle before it
        // returns.
        const UniqueHandle file = OpenInFolder(folder, entry.wideName, request, error);
        FileStatus status;
        if (!file) {
            continue;  // held by a running mover (a sharing violation), or gone meanwhile
        }
        if (StatusOf(file.get(), status) && IsOwnFile(file.get(), status, access)) {
            visit(entry, file.get(), status);
        } else {
            // Files that opened but failed the check, or whose status could not be read, are
            // reported; those that did not open are not.
            leftAlone.push_back(entry.name);
        }
    }
    return leftAlone;
}

}  // namespace tavrel
