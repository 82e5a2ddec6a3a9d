#include "ProfileFile.h"

#include <algorithm>
#include <cstdint>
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

// The file's text as UTF-8. UTF-8 files, by far the most common, are used as they are.
std::string DecodedContent(std::string bytes) {
    const TextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TextEncoding::Utf8) {
        return bytes;
    }
    return DecodeText(std::string_view(bytes).substr(ByteOrderMarkLength(encoding)), encoding);
}

// Where the line break that ends at or after `end` ends: a carriage return and line feed
// together, or either alone (a file written on an old Mac, or converted twice, which
// leaves CR CR LF: a line, then an empty one).
template <typename UnitAt>
std::size_t AfterLineBreak(std::size_t end, std::size_t size, std::size_t unit, UnitAt unitAt) {
    if (end >= size) {
        return end;
    }
    const bool crLf = unitAt(end) == '\r' && end + unit < size && unitAt(end + unit) == '\n';
    return end + (crLf ? 2 * unit : unit);
}

// Calls `visit` with each line of `text` until it returns false.
template <typename Visit>
void ForEachProfileLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        // Two searches for one character each are faster than one for either.
        const std::size_t feed = std::min(text.find('\n'), text.size());
        const std::size_t end = std::min(text.substr(0, feed).find('\r'), feed);
        if (!visit(ParseProfileLine(text.substr(0, end)))) {
            return;
        }
        text.remove_prefix(
            AfterLineBreak(end, text.size(), 1, [&](std::size_t at) { return text[at]; }));
    }
}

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
        for (std::size_t at = line.begin; at + Unit() <= line.end; at += Unit()) {
            if (UnitAt(at) == '=') {
                return at + Unit();
            }
        }
        return line.end;
    }

  private:
    std::size_t Unit() const { return IsUtf16(encoding_) ? 2 : 1; }

    char16_t UnitAt(std::size_t at) const {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes_[i]); };
        switch (encoding_) {
            case TextEncoding::Utf16Le:
                return static_cast<char16_t>(byte(at) | (byte(at + 1) << 8));
            case TextEncoding::Utf16Be:
                return static_cast<char16_t>((byte(at) << 8) | byte(at + 1));
            default:
                return byte(at);
        }
    }

    void Split() {
        if (IsUtf16(encoding_)) {
            // Half a character at the end of the file belongs to no line.
            bytes_.resize(bytes_.size() & ~std::size_t{1});
        }
        const auto unitAt = [this](std::size_t at) { return UnitAt(at); };
        std::size_t begin = ByteOrderMarkLength(encoding_);
        while (begin < bytes_.size()) {
            std::size_t end = begin;
            while (end < bytes_.size() && UnitAt(end) != '\r' && UnitAt(end) != '\n') {
                end += Unit();
            }
            const std::size_t next = AfterLineBreak(end, bytes_.size(), Unit(), unitAt);
            lines_.push_back({begin, end, next});
            begin = next;
        }
    }

    std::string bytes_;
    TextEncoding encoding_;
    std::vector<Line> lines_;
};

// A line break would smuggle other keys or sections into the file.
bool Acceptable(const ProfileEdit& edit) {
    return !HoldsLineBreak(edit.section) && !HoldsLineBreak(edit.key) &&
           !HoldsLineBreak(edit.value) && !TrimBlanks(edit.key).empty() &&
           edit.key.find('=') == std::string::npos && edit.section.find(']') == std::string::npos;
}

bool Holds(const ProfileDocument& document, const ProfileEdit& edit) {
    for (const std::string* text : {&edit.section, &edit.key, &edit.value}) {
        if (!EncodeText(*text, document.encoding())) {
            return false;
        }
    }
    return true;
}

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
        // The new line ends as the line before it: a lone carriage return, were it the
        // file's first break, would join a line feed that follows into one break.
        const std::string ownBreak = bytes.substr(after.end, after.next - after.end);
        return bytes.substr(0, after.next) + entry + ownBreak + bytes.substr(after.next);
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
    FileContent content = ReadFileBytes(file);
    return Parse(content.status == FileReadStatus::Read ? std::move(content.bytes) : std::string());
}

ProfileSnapshot ProfileSnapshot::Parse(std::string bytes) {
    ProfileSnapshot snapshot;
    const std::string text = DecodedContent(std::move(bytes));
    Section* current = nullptr;
    ForEachProfileLine(text, [&](const ProfileLine& line) {
        if (line.kind == ProfileLine::Kind::Section) {
            current = &snapshot.sections_.emplace_back(Section{std::string(line.name), {}});
        } else if (line.kind == ProfileLine::Kind::Entry && current != nullptr) {
            current->entries.push_back({std::string(line.name), CleanProfileValue(line.value)});
        }
        return true;
    });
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
    FileContent content = ReadFileBytes(file);
    if (content.status != FileReadStatus::Read) {
        return std::nullopt;
    }
    const std::string text = DecodedContent(std::move(content.bytes));
    // Only the first section of a name counts, so the search ends at the next header.
    enum class Place { Before, Inside, After } place = Place::Before;
    std::optional<std::string> value;
    ForEachProfileLine(text, [&](const ProfileLine& line) {
        if (line.kind == ProfileLine::Kind::Section) {
            if (place == Place::Inside) {
                place = Place::After;
            } else if (place == Place::Before && SameProfileName(line.name, section)) {
                place = Place::Inside;
            }
        } else if (place == Place::Inside && line.kind == ProfileLine::Kind::Entry &&
                   SameProfileName(line.name, key)) {
            value = CleanProfileValue(line.value);
            return false;
        }
        return place != Place::After;
    });
    return value;
}

bool UpdateProfileValues(const std::filesystem::path& file, const ProfilePlan& plan) {
    bool nothingToDo = false;
    const bool saved = RewriteFile(file, [&](FileContent content) -> std::optional<std::string> {
        const std::vector<ProfileEdit> edits = plan(ProfileSnapshot::Parse(content.bytes));
        nothingToDo = edits.empty();
        if (nothingToDo || !std::ranges::all_of(edits, Acceptable)) {
            return std::nullopt;
        }
        ProfileDocument document = content.status == FileReadStatus::Missing
                                       ? ProfileDocument(std::string(), TextEncoding::Utf8)
                                       : ProfileDocument::FromBytes(std::move(content.bytes));
        for (const ProfileEdit& edit : edits) {
            if (!Holds(document, edit)) {
                document = document.AsUtf8();
                if (!Holds(document, edit)) {
                    return std::nullopt;  // not even UTF-8
                }
            }
            document = ProfileDocument(Edited(document, edit.section, edit.key,
                                              *EncodeText(edit.value, document.encoding())),
                                       document.encoding());
        }
        // Valid UTF-8 is read as UTF-8: once an edit removes the last byte that kept a
        // Windows-1252 file from looking like UTF-8, its other lines would read differently,
        // so the whole file becomes UTF-8 instead.
        if (document.encoding() == TextEncoding::Windows1252 &&
            DetectEncoding(document.bytes()) != TextEncoding::Windows1252) {
            return document.AsUtf8().bytes();
        }
        return document.bytes();
    });
    return saved || nothingToDo;
}

bool WriteProfileValues(const std::filesystem::path& file, std::span<const ProfileEdit> edits) {
    return !edits.empty() && UpdateProfileValues(file, [edits](const ProfileSnapshot&) {
        return std::vector<ProfileEdit>(edits.begin(), edits.end());
    });
}

bool WriteProfileValue(const std::filesystem::path& file, const std::string& section,
                       const std::string& key, const std::string& value) {
    const ProfileEdit edit{section, key, value};
    return WriteProfileValues(file, {&edit, 1});
}

bool ReadsBackUnchanged(std::string_view value) {
    return !HoldsLineBreak(value) && CleanProfileValue(value) == value;
}

}  // namespace tavrel
