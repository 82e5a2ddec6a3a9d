/*
 * Refuses to listen and leaves requests unanswered, without waiting.
 */
#include "FolderMessenger.h"

namespace tavrel {

// Empty, but unique_ptr's deleter needs a complete type.
struct FolderMessenger::Channel {};

FolderMessenger::FolderMessenger(const std::filesystem::path&) {}

FolderMessenger::~FolderMessenger() = default;

bool FolderMessenger::CarriesRequests() {
    // Spares FolderClaim::Claim retrying until its deadline.
    return false;
}

bool FolderMessenger::Listen(std::function<bool()>) {
    return false;
}

FolderMessenger::Reply FolderMessenger::Ask(bool, std::chrono::milliseconds) {
    return Reply::NoAnswer;
}

}  // namespace tavrel
