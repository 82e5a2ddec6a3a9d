#include "ProfileFile.h"

#include <string_view>

#include "FileBytes.h"
#include "ProfileLine.h"
#include "TextEncoding.h"

namespace tavrel {
namespace {

#ifdef _WIN32
constexpr std::string_view NewFileLineBreak = "\r\n";
#else
constexpr std::string_view NewFileLineBreak = "\n";
#endif

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A file as its bytes, cut into lines, so that a write can change one line and keep
// every other byte.
class ProfileDocument {
  public:
    struct Line {
        std::size_t begin, end, next;  // content [begin, end); the line break up to next
    };

    ProfileDocument(std::string bytes, TextEncoding encoding)
        : bytes_(std::move(bytes)), encoding_(encoding) {
        Split();
    }

    static ProfileDocument FromBytes(std::string bytes) {
        const TextEncoding encoding = DetectEncoding(bytes);
        return ProfileDocument(std::move(bytes), encoding);
    }

    const std::string& bytes() const { return bytes_; }
    TextEncoding encoding() const { return encoding_; }
    const std::vector<Line>& lines() const { return lines_; }

    std::string Text(const Line& line) const {
        return DecodeText(std::string_view(bytes_).substr(line.begin, line.end - line.begin),
                          encoding_);
    }

    // The same text as UTF-8, for a value this file's encoding cannot hold.
    ProfileDocument AsUtf8() const {
        const std::size_t bom = ByteOrderMarkLength(encoding_);
        return ProfileDocument(
            DecodeText(std::string_view(bytes_).substr(bom), encoding_),
            encoding_ == TextEncoding::Utf8WithBom ? encoding_ : TextEncoding::Utf8);
    }

    std::string LineBreak() const {
        for (const Line& line : lines_) {
            if (line.next > line.end) {
                return DecodeText(std::string_view(bytes_).substr(line.end, line.next - line.end),
                                  encoding_);
            }
        }
        return std::string(NewFileLineBreak);
    }

    // Where the first "=" of `line` ends, in bytes.
    std::size_t AfterEquals(const Line& line) const {
        const std::size_t unit = encoding_ == TextEncoding::Utf16Le ? 2 : 1;
        for (std::size_t at = line.begin; at + unit <= line.end; at += unit) {
            if (bytes_[at] == '=' && (unit == 1 || bytes_[at + 1] == '\0')) {
                return at + unit;
            }
        }
        return line.end;
    }

  private:
    void Split() {
        if (encoding_ == TextEncoding::Utf16Le) {
            // Half a character at the end of the file belongs to no line.
            bytes_.resize(bytes_.size() & ~std::size_t{1});
        }
        const std::size_t unit = encoding_ == TextEncoding::Utf16Le ? 2 : 1;
        std::size_t begin = ByteOrderMarkLength(encoding_);
        while (begin < bytes_.size()) {
            std::size_t at = begin;
            while (at < bytes_.size() &&
                   !(bytes_[at] == '\n' && (unit == 1 || bytes_[at + 1] == '\0'))) {
                at += unit;
            }
            std::size_t end = at;
            if (end >= begin + unit && bytes_[end - unit] == '\r' &&
                (unit == 1 || bytes_[end - 1] == '\0')) {
                end -= unit;
            }
            const std::size_t next = at < bytes_.size() ? at + unit : at;
            lines_.push_back({begin, end, next});
            begin = next;
        }
    }

    std::string bytes_;
    TextEncoding encoding_;
    std::vector<Line> lines_;
};

struct Placement {
    const ProfileDocument::Line* entry = nullptr;       // the key's line, when present
    const ProfileDocument::Line* sectionEnd = nullptr;  // the section's last non-blank line
};

Placement Locate(const ProfileDocument& document, std::string_view section, std::string_view key) {
    Placement found;
    bool inSection = false;
    bool sectionSeen = false;
    for (const ProfileDocument::Line& line : document.lines()) {
        const std::string text = document.Text(line);
        const ProfileLine parsed = ParseProfileLine(text);
        if (parsed.kind == ProfileLine::Kind::Section) {
            if (sectionSeen) {
                inSection = false;
                continue;
            }
            inSection = SameProfileName(parsed.name, section);
            if (inSection) {
                sectionSeen = true;
                found.sectionEnd = &line;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (parsed.kind == ProfileLine::Kind::Entry && SameProfileName(parsed.name, key)) {
            found.entry = &line;
            return found;
        }
        if (!TrimBlanks(text).empty()) {
            found.sectionEnd = &line;
        }
    }
    return found;
}

std::string Edited(const ProfileDocument& document, const std::string& section,
                   const std::string& key, const std::string& encodedValue) {
    const auto encode = [&](std::string_view text) {
        return *EncodeText(text, document.encoding());
    };
    const std::string& bytes = document.bytes();
    const Placement place = Locate(document, section, key);
    if (place.entry != nullptr) {
        const std::size_t from = document.AfterEquals(*place.entry);
        return bytes.substr(0, from) + encodedValue + bytes.substr(place.entry->end);
    }
    const std::string lineBreak = encode(document.LineBreak());
    const std::string entry = encode(key + "=") + encodedValue;
    if (place.sectionEnd != nullptr) {
        const ProfileDocument::Line& after = *place.sectionEnd;
        if (after.next == after.end) {  // the file's last line, without a line break
            return bytes + lineBreak + entry + lineBreak;
        }
        return bytes.substr(0, after.next) + entry + lineBreak + bytes.substr(after.next);
    }
    std::string result = bytes;
    if (result.empty()) {
        result = std::string(ByteOrderMark(document.encoding()));
    } else if (!document.lines().empty() &&
               document.lines().back().next == document.lines().back().end) {
        result += lineBreak;
    }
    return result + encode("[" + section + "]") + lineBreak + entry + lineBreak;
}

}  // namespace

ProfileSnapshot ProfileSnapshot::Load(const std::filesystem::path& file) {
    ProfileSnapshot snapshot;
    FileContent content = ReadFileBytes(file);
    if (content.status != FileReadStatus::Read) {
        return snapshot;
    }
    const TextEncoding encoding = DetectEncoding(content.bytes);
    const std::string text =
        DecodeText(std::string_view(content.bytes).substr(ByteOrderMarkLength(encoding)), encoding);
    std::string_view rest = text;
    Section* current = nullptr;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const ProfileLine parsed = ParseProfileLine(line);
        if (parsed.kind == ProfileLine::Kind::Section) {
            current = &snapshot.sections_.emplace_back(Section{std::string(parsed.name), {}});
        } else if (parsed.kind == ProfileLine::Kind::Entry && current != nullptr) {
            current->entries.push_back({std::string(parsed.name), CleanProfileValue(parsed.value)});
        }
    }
    return snapshot;
}

std::optional<std::string> ProfileSnapshot::Value(const std::string& section,
                                                  const std::string& key) const {
    for (const Section& candidate : sections_) {
        if (!SameProfileName(candidate.name, section)) {
            continue;
        }
        // Only the first section of a name counts, as for keys.
        for (const Entry& entry : candidate.entries) {
            if (SameProfileName(entry.key, key)) {
                return entry.value;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ReadProfileValue(const std::filesystem::path& file,
                                            const std::string& section, const std::string& key) {
    return ProfileSnapshot::Load(file).Value(section, key);
}

bool WriteProfileValue(const std::filesystem::path& file, const std::string& section,
                       const std::string& key, const std::string& value) {
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        TrimBlanks(key).empty() || key.find('=') != std::string::npos ||
        section.find(']') != std::string::npos) {
        return false;
    }
    FileContent content = ReadFileBytes(file);
    if (content.status == FileReadStatus::Failed) {
        return false;
    }
    ProfileDocument document = content.status == FileReadStatus::Missing
                                   ? ProfileDocument(std::string(), TextEncoding::Utf8)
                                   : ProfileDocument::FromBytes(std::move(content.bytes));
    const auto holds = [&](std::string_view text) {
        return EncodeText(text, document.encoding()).has_value();
    };
    if (!holds(section) || !holds(key) || !holds(value)) {
        document = document.AsUtf8();
        if (!holds(section) || !holds(key) || !holds(value)) {
            return false;  // not even UTF-8
        }
    }
    const std::string edited =
        Edited(document, section, key, *EncodeText(value, document.encoding()));
    return ReplaceFileAtomically(file, edited);
}

}  // namespace tavrel
