#pragma once

#include <map>
#include <string>
#include <vector>

#include "FileStamp.h"

namespace tavrel {

// What the files `names`, just moved into `targetDir`, look like there, for the history
// to keep: moving one back later checks against it. `known` holds those already read on
// the way; a name no longer there is left out.
std::map<std::string, FileStamp> StampsOfMoved(int targetDir, const std::vector<std::string>& names,
                                               std::map<std::string, FileStamp> known);

}  // namespace tavrel
