// The INI engine on arbitrary file content: reads never fail, the one-shot read and the
// snapshot agree, and a write followed by a read gives back the value as the read rules
// promise, with no other line of the file changed and no temporary file left behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "FileBytes.h"
#include "FuzzCheck.h"
#include "ProfileFile.h"
#include "ProfileLine.h"
#include "TemporaryFolder.h"
#include "TextEncoding.h"

namespace {

using namespace tavrel;
using tavrel::fuzzing::Require;

// Every run saves into one folder, which must hold nothing but the settings file.
bool HoldsOnlyTheFile(const std::filesystem::path& folder) {
    std::error_code error;
    auto entries = std::filesystem::directory_iterator(folder, error);
    return !error && std::distance(entries, std::filesystem::directory_iterator()) == 1;
}

// The names the program uses, in other letter cases too, and names of its kind.
std::string Name(FuzzedDataProvider& data) {
    static const char* const known[] = {"Interval", "interval", "Hour",        "MINUTE",
                                        "Task1",    "TASK20",   "FileType",    "from",
                                        "To",       "Messages", "Translations"};
    if (data.ConsumeBool()) {
        return data.PickValueInArray(known);
    }
    std::string name = data.ConsumeRandomLengthString(16);
    std::erase_if(name, [](char c) {
        return !(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == ' ');
    });
    const std::string_view trimmed = TrimBlanks(name);
    return trimmed.empty() ? "Key" : std::string(trimmed);
}

// What a read gives back for a stored value, by the read rules: nothing from a NUL on,
// blanks at the ends gone, one pair of enclosing quotes gone, at most
// MaxProfileValueLength characters.
std::string ReadRules(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(value[i]) & 0xC0) != 0x80;
        if (starts && ++characters > MaxProfileValueLength) {
            return std::string(value.substr(0, i));
        }
    }
    return std::string(value);
}

// The file's lines as text, without their line breaks (a last line may gain one when a
// line is added after it). A carriage return, a line feed or the two together end a line;
// a line break at the very end opens no further line.
std::vector<std::string> TextLines(const std::string& bytes) {
    const TextEncoding encoding = DetectEncoding(bytes);
    const std::string text =
        DecodeText(std::string_view(bytes).substr(ByteOrderMarkLength(encoding)), encoding);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    return lines;
}

bool IsLineOf(const std::string& line, const std::string& section, const std::string& key) {
    const ProfileLine parsed = ParseProfileLine(line);
    return (parsed.kind == ProfileLine::Kind::Entry && SameProfileName(parsed.name, key)) ||
           (parsed.kind == ProfileLine::Kind::Section && SameProfileName(parsed.name, section));
}

// Only the key's own line changed, or the key's line (and its section's) was added.
void CheckOnlyTheKeyChanged(const std::string& before, const std::string& after,
                            const std::string& section, const std::string& key) {
    const std::vector<std::string> old = TextLines(before);
    const std::vector<std::string> now = TextLines(after);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same]) {
        ++same;
    }
    std::size_t sameEnd = 0;
    while (sameEnd < old.size() - same && sameEnd < now.size() - same &&
           old[old.size() - 1 - sameEnd] == now[now.size() - 1 - sameEnd]) {
        ++sameEnd;
    }
    const std::size_t removed = old.size() - same - sameEnd;
    const std::size_t added = now.size() - same - sameEnd;
    Require(removed <= 1 && added <= 2, "at most the key's line and its section's change");
    for (std::size_t i = same; i < same + removed; ++i) {
        Require(IsLineOf(old[i], section, key), "only the key's own line is replaced");
    }
    for (std::size_t i = same; i < same + added; ++i) {
        Require(IsLineOf(now[i], section, key), "only the key's line or section is added");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const tavrel::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder / "Config.ini";
    FuzzedDataProvider data(bytes, size);
    const std::string section = Name(data);
    const std::string key = Name(data);
    const std::string value = data.ConsumeRandomLengthString(2100);
    const std::string before = data.ConsumeRemainingBytesAsString();
    tavrel::testing::WriteFile(file, before);

    const std::optional<std::string> read = ReadProfileValue(file, section, key);
    Require(read == ProfileSnapshot::Load(file).Value(section, key),
            "a single read and a snapshot agree");

    const bool writable = EncodeText(value, TextEncoding::Utf8).has_value() &&
                          value.find_first_of("\r\n") == std::string::npos;
    const bool written = WriteProfileValue(file, section, key, value);
    Require(written == writable, "every value without a line break is written");
    const std::string after = ReadFileBytes(file).bytes;
    Require(HoldsOnlyTheFile(folder.path()), "no temporary file remains");
    if (!written) {
        Require(after == before, "a refused write leaves the file alone");
        return 0;
    }
    Require(ReadProfileValue(file, section, key) == ReadRules(value),
            "a write followed by a read gives the value back");
    CheckOnlyTheKeyChanged(before, after, section, key);
    return 0;
}
