/*
 * Finds which known form a reason's text was made from, and carries the resulting key and detail
 * as one text. KeyOfReason tries the forms in table order and the first fit wins, so the order of
 * the table is part of the logic: a loose form placed early would take texts meant for a stricter
 * one. Split and Matches do the comparison, while KeyText and ParseKeyText convert the result for
 * storage and back.
 */
#include "ReasonKeys.h"

#include "MoveReasons.h"

namespace tavrel {

namespace {

struct ReasonForm {
    std::string_view key;
    std::string_view form;  // a text, or a form with parts (MoveReasons.h)
};

// Fixed texts first: several end as a form with parts does.
constexpr ReasonForm Forms[] = {
    {"TargetExists", TargetExistsReason},
    {"NotAFile", NotAFileReason},
    {"Link", LinkReason},
    {"Hidden", HiddenReason},
    {"HiddenOrSystem", HiddenOrSystemReason},
    {"ProgramFile", ProgramFileReason},
    {"InUse", InUseReason},
    {"RecentlyChanged", RecentlyChangedReason},
    {"ChangeTimeAhead", ChangeTimeAheadReason},
    {"Vanished", VanishedReason},
    {"ChangedWhileCopied", ChangedWhileCopiedReason},
    {"StaleCopyKept", StaleCopyKeptReason},
    {"IncompleteCopy", IncompleteCopyReason},
    {"ForeignLeftover", ForeignLeftoverReason},
    {"ChangedSinceMoved", ChangedSinceMovedReason},
    {"BusyFolder", BusyFolderWaiting},
    {"FolderLockHeld", FolderLockHeldWaiting},
    {"SameFolder", SameFolderError},
    {"CannotRemove", CannotRemoveReasonForm},
    {"KeptInBoth", KeptInBothReasonForm},
    {"PutAside", PutAsideReasonForm},
    {"ForeignLeftovers", ForeignLeftoversForm},
    {"StateFolder", StateFolderReasonForm},
    {"HeldElsewhere", HeldElsewhereForm},
    {"ReadOnlyFile", ReadOnlyFileForm},
    {"FolderLockHeldBy", FolderLockHeldByForm},
    {"SourceMissing", FolderMissingForms[0]},
    {"TargetMissing", FolderMissingForms[1]},
    {"SourceNotAFolder", NotAFolderForms[0]},
    {"TargetNotAFolder", NotAFolderForms[1]},
    {"SourceCannotOpen", FolderCannotOpenForms[0]},
    {"TargetCannotOpen", FolderCannotOpenForms[1]},
    {"SourceUnreadable", FolderUnreadableForms[0]},
    {"TargetUnreadable", FolderUnreadableForms[1]},
    {"DiskNotMounted", DiskNotMountedForm},
    {"SourceNotAvailable", SourceNotAvailableForm},
    // Last: it ends as most file reasons do.
    {"SystemError", SystemReasonForm},
};

// The fixed pieces of a form and what stands between each two: '1' or 'p'.
struct Pieces {
    std::vector<std::string_view> fixed;
    std::string parts;
};

// "a %1 b %p c" gives the fixed pieces "a ", " b ", " c" and the parts "1p". There is one more
// fixed piece than parts, and a piece may be empty when a part stands at an end of the form.
Pieces Split(std::string_view form) {
    Pieces pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < form.size(); ++i) {
        if (form[i] == '%' && (form[i + 1] == '1' || form[i + 1] == 'p')) {
            pieces.fixed.push_back(form.substr(start, i - start));
            pieces.parts += form[i + 1];
            start = i + 2;
            ++i;
        }
    }
    pieces.fixed.push_back(form.substr(start));
    return pieces;
}

// True when `text` is `form` with its parts put in; `detail` gets the part `%1`.
bool Matches(std::string_view text, std::string_view form, std::string& detail) {
    const Pieces pieces = Split(form);
    if (pieces.parts.empty()) {
        return text == form;
    }
    const std::string_view last = pieces.fixed.back();
    // The size check keeps the beginning and the ending from sharing characters: for "ab%1ba" the
    // text "aba" passes both tests, but its 3 characters are fewer than the 4 needed.
    if (!text.starts_with(pieces.fixed.front()) || !text.ends_with(last) ||
        text.size() < pieces.fixed.front().size() + last.size()) {
        return false;
    }
    std::size_t at = pieces.fixed.front().size();
    const std::size_t end = text.size() - last.size();
    for (std::size_t part = 0; part < pieces.parts.size(); ++part) {
        const bool final = part + 1 == pieces.parts.size();
        // A part ends at the first place where the next fixed piece occurs, and the last part ends
        // where the ending begins. With "a %1 b %p c" and the text "a X b Y c", `at` is 2 and
        // `next` 3, so the detail is "X"; then `at` is 6 and `end` 7, which leaves "Y" for `%p`,
        // matched but not kept.
        const std::size_t next = final ? end : text.find(pieces.fixed[part + 1], at);
        if (next == std::string_view::npos || next > end) {
            return false;
        }
        if (pieces.parts[part] == '1') {
            detail = std::string(text.substr(at, next - at));
        }
        at = next + (final ? 0 : pieces.fixed[part + 1].size());
    }
    return true;
}

}  // namespace

ReasonKey KeyOfReason(std::string_view reason) {
    for (const ReasonForm& form : Forms) {
        // New for each form, since a match that fails late may already have filled it.
        std::string detail;
        if (Matches(reason, form.form, detail)) {
            return {std::string(form.key), std::move(detail)};
        }
    }
    return {};
}

std::vector<std::string_view> MoverReasonKeys() {
    std::vector<std::string_view> keys;
    for (const ReasonForm& form : Forms) {
        keys.push_back(form.key);
    }
    return keys;
}

std::string KeyText(const ReasonKey& key) {
    return key.detail.empty() ? key.key : key.key + ":" + key.detail;
}

ReasonKey ParseKeyText(std::string_view text) {
    // Split at the first colon, so a detail may hold colons itself: "SystemError:a:b" gives the
    // key "SystemError" and the detail "a:b".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return {std::string(text), {}};
    }
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

}  // namespace tavrel
