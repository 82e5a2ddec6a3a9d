#pragma once

#include <sys/types.h>

#include <string>

namespace tavrel {

// Takes back a copy that already carries its real name in the target folder, once it
// turned out that the source must stay (it changed, or another program opened it): a
// stale copy must never keep the name, or every later pass would find the name taken.
// Only the file with the copy's identity is removed; anything else found under the name
// stays. True when the copy is gone.
bool WithdrawCopy(int targetDir, const std::string& name, dev_t device, ino_t inode);

}  // namespace tavrel
