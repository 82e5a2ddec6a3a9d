/*
 * Turns file identities and whole journal entries into space-separated decimal numbers and back.
 * The writing side builds on IdentityText, and the reading side must take the fields in the same
 * order. Numbers are narrowed into the caller's struct only once their count is accepted, so a
 * failed parse leaves it unchanged.
 */
#include "JournalStamps.h"

#include <cinttypes>
#include <cstdio>

namespace tavrel {

namespace {

std::string StampText(const struct stat& status) {
    return IdentityText(status) + " " + std::to_string(status.st_size) + " " +
           std::to_string(status.st_mtim.tv_sec) + " " + std::to_string(status.st_mtim.tv_nsec);
}

// Identity, size and modification time, the fields StampText writes.
struct StampFields {
    // The widest integer types, because %ju and %jd store exactly these, whatever the width of
    // dev_t or off_t.
    uintmax_t device = 0, inode = 0;
    intmax_t size = 0, seconds = 0, nanoseconds = 0;

    void Into(struct stat& status) const {
        status.st_dev = static_cast<dev_t>(device);
        status.st_ino = static_cast<ino_t>(inode);
        status.st_size = static_cast<off_t>(size);
        status.st_mtim = {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)};
    }
};

}  // namespace

std::string IdentityText(const struct stat& status) {
    return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino);
}

bool ParseIdentity(const std::string& text, struct stat& status) {
    uintmax_t device = 0, inode = 0;
    if (std::sscanf(text.c_str(), "%ju %ju", &device, &inode) != 2) {
        return false;
    }
    status.st_dev = static_cast<dev_t>(device);
    status.st_ino = static_cast<ino_t>(inode);
    return true;
}

std::string EntryStampsText(const JournalEntry& entry) {
    return StampText(entry.source) + " " + StampText(entry.copy);
}

bool ParseEntryStamps(const std::string& text, JournalEntry& entry) {
    StampFields source, copy;
    const int read =
        std::sscanf(text.c_str(), "%ju %ju %jd %jd %jd %ju %ju %jd %jd %jd", &source.device,
                    &source.inode, &source.size, &source.seconds, &source.nanoseconds, &copy.device,
                    &copy.inode, &copy.size, &copy.seconds, &copy.nanoseconds);
    // Five source numbers plus the copy's device and inode make 7; its size and time then become
    // zero, and copyStamped false makes FinishEntry compare by identity alone. Any other count,
    // such as 8, is refused.
    constexpr int CopyIdentityOnly = 7, CopyStamped = 10;
    if (read != CopyIdentityOnly && read != CopyStamped) {
        return false;
    }
    source.Into(entry.source);
    copy.Into(entry.copy);
    entry.copyStamped = read == CopyStamped;
    return true;
}

}  // namespace tavrel
