#pragma once

#include <sys/stat.h>

#include <string>

#include "JournalEntry.h"

namespace tavrel {

// How a journal writes what it knows of files, as text: a folder's identity ("device
// inode"), and an entry's source and copy, each with identity, size and modification time.
std::string IdentityText(const struct stat& status);
bool ParseIdentity(const std::string& text, struct stat& status);

std::string EntryStampsText(const JournalEntry& entry);
// Also reads the entries of earlier movers, whose copy has an identity only.
bool ParseEntryStamps(const std::string& text, JournalEntry& entry);

}  // namespace tavrel
