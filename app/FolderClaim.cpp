#include "FolderClaim.h"

#include <thread>

namespace tavrel {

namespace {

using std::chrono::milliseconds;

// How long a later start waits for the copy holding the lock to answer: it may have
// taken the lock a moment ago and not be listening yet.
constexpr milliseconds Patience(5000);
constexpr milliseconds OneAsk(250);
constexpr milliseconds BetweenAsks(50);

}  // namespace

FolderClaim::FolderClaim(const std::filesystem::path& folder)
    : lock_(folder / InstanceLockFileName), messenger_(folder) {}

void FolderClaim::Listen() {
    messenger_.Listen([this] { return show_ && show_(); });
}

FolderClaim::Outcome FolderClaim::Claim(bool askToShow) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        switch (lock_.Take()) {
            case InstanceLock::State::Held:
                Listen();
                return Outcome::Claimed;
            case InstanceLock::State::Untrusted:
                untrusted_ = lock_.Untrusted();
                [[fallthrough]];
            case InstanceLock::State::Unavailable:
                // A folder without a lock to be had (read-only, say), or only with one that
                // another user may hold: a copy of this user's that answers still serves it;
                // otherwise this one does, as before there were locks.
                switch (messenger_.Ask(askToShow, OneAsk)) {
                    case FolderMessenger::Reply::WindowShown:
                        return Outcome::ShownElsewhere;
                    case FolderMessenger::Reply::Served:
                        return Outcome::ServedElsewhere;
                    case FolderMessenger::Reply::NoAnswer:
                        Listen();
                        return Outcome::Claimed;
                }
                break;
            case InstanceLock::State::HeldByOther:
                break;
        }
        if (!FolderMessenger::CarriesRequests()) {
            return Outcome::ServedElsewhere;
        }
        switch (messenger_.Ask(askToShow, OneAsk)) {
            case FolderMessenger::Reply::WindowShown:
                return Outcome::ShownElsewhere;
            case FolderMessenger::Reply::Served:
                return Outcome::ServedElsewhere;
            case FolderMessenger::Reply::NoAnswer:
                break;
        }
        // Not answering yet, or a copy of another user's, whose socket is not ours to see.
        if (std::chrono::steady_clock::now() >= deadline) {
            return Outcome::ServedElsewhere;
        }
        std::this_thread::sleep_for(BetweenAsks);
    }
}

}  // namespace tavrel
