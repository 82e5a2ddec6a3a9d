#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

// The languages found in `folder`: each entry whose name ends in ".ini", whatever its
// kind, without that extension, in directory order. Empty when the folder cannot be read.
std::vector<std::string> ListLanguages(const std::filesystem::path& folder);

// The file of `language` in `folder`. Empty, which names no file, when `folder` is empty
// or `language` is not a plain file name: a name taken from a language file's text must
// not lead the reader out of the program's folder.
std::filesystem::path LanguageFilePath(const std::filesystem::path& folder,
                                       const std::string& language);

}  // namespace tavrel
