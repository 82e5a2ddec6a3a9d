/*
 * Completes the stamps gathered during a move by reading the files that have none yet.
 */
#include "MovedStamps.h"

#include "FileIdentity.h"
#include "MoveBackCheck.h"

namespace tavrel {

std::map<std::string, FileStamp> StampsOfMoved(int targetDir, const std::vector<std::string>& names,
                                               std::map<std::string, FileStamp> known) {
    std::map<std::string, FileStamp> stamps = std::move(known);
    for (const std::string& name : names) {
        struct stat status {};
        // A known stamp wins and saves a read; a failed status read just adds no entry.
        if (!stamps.contains(name) && StatusOf(targetDir, name.c_str(), status)) {
            stamps.emplace(name, StampOf(status));
        }
    }
    return stamps;
}

}  // namespace tavrel
