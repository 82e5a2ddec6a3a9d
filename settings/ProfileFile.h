#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// INI files by the rules Windows profile files follow, shared by the settings file and
// the language files. Every call opens the file afresh and keeps nothing open.
//
// Reading: a line ends at a carriage return, a line feed or the two together; sections
// and keys match without regard to letter case, the first of duplicate sections or keys
// wins, a value ends at a NUL character and comes back without the spaces and tabs at its
// ends, without one pair of enclosing double or single quotes, and at most
// MaxProfileValueLength characters of it. Files in UTF-16 (either byte order) with a
// byte-order mark, UTF-8 with or without one, and Windows-1252 are read; texts are UTF-8.

inline constexpr std::size_t MaxProfileValueLength = 2047;

// A file read and parsed once, for callers that look up many keys in one go.
class ProfileSnapshot {
  public:
    // An absent or unreadable file gives an empty snapshot.
    static ProfileSnapshot Load(const std::filesystem::path& file);
    // A file's content as read from it.
    static ProfileSnapshot Parse(std::string bytes);

    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

  private:
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections_;
};

// The value of `key` in `section`, or nothing when the file, the section or the key is
// absent or the file cannot be read. Never throws.
std::optional<std::string> ReadProfileValue(const std::filesystem::path& file,
                                            const std::string& section, const std::string& key);

struct ProfileEdit {
    std::string section, key, value;
};

// Makes the edits in order, as WriteProfileValue would one by one, but saves the file
// once: an operation that sets many keys costs one save, and a crash leaves all of them
// or none. When any edit cannot be made, none is. True when every edit was made and saved.
bool WriteProfileValues(const std::filesystem::path& file, std::span<const ProfileEdit> edits);

// The edits to make, decided from what the file holds.
using ProfilePlan = std::function<std::vector<ProfileEdit>(const ProfileSnapshot& content)>;

// Reads the file, asks `plan` which edits to make and makes them as WriteProfileValues
// does, all within one turn on the file: a copy of the program saving at the same time
// waits, so a choice made from the content (the first free slot) still holds when it is
// saved. A plan without edits leaves the file alone, which counts as success.
bool UpdateProfileValues(const std::filesystem::path& file, const ProfilePlan& plan);

// Sets `key` in `section` to `value` exactly as given, creating the key, the section
// and the file as needed. Only the key's own line changes; every other byte stays. The
// file keeps its encoding unless the value cannot be held in it, in which case the
// whole file becomes UTF-8. The file is replaced atomically, so a failure leaves it as
// it was. Returns false, writing nothing, when the write fails or when a text holds a
// line break (which would smuggle other keys or sections into the file).
bool WriteProfileValue(const std::filesystem::path& file, const std::string& section,
                       const std::string& key, const std::string& value);

// True when `value`, once written, reads back exactly as it is: no line break, no NUL, no
// blanks at its ends, no enclosing pair of quotes, at most MaxProfileValueLength characters.
bool ReadsBackUnchanged(std::string_view value);

}  // namespace tavrel
