/*
 * Turns a mover's reason from its key into English words, through one table that pairs each key
 * with a text or form. `MoverReason::Text` looks its key up there and puts the detail and folder
 * into the form it finds, while `MoverReasonKeys` hands out the table's keys. Both read the same
 * table, so a row added to it serves both. Nothing here changes at run time, so no call has to
 * come before another.
 */
#include "MoverReason.h"

#include "EnglishReasons.h"

namespace tavrel {

namespace {

struct ReasonWords {
    std::string_view key;
    std::string_view form;  // a text, or a form with parts (EnglishReasons.h)
};

// A key without a row here is no error: `Text` then shows the bare key, and `MoverReasonKeys`
// leaves it out.
constexpr ReasonWords Words[] = {
    {TargetExistsKey, TargetExistsReason},
    {NotAFileKey, NotAFileReason},
    {LinkKey, LinkReason},
    {HiddenKey, HiddenReason},
    {HiddenOrSystemKey, HiddenOrSystemReason},
    {ProgramFileKey, ProgramFileReason},
    {InUseKey, InUseReason},
    {RecentlyChangedKey, RecentlyChangedReason},
    {ChangeTimeAheadKey, ChangeTimeAheadReason},
    {VanishedKey, VanishedReason},
    {ChangedWhileCopiedKey, ChangedWhileCopiedReason},
    {StaleCopyKeptKey, StaleCopyKeptReason},
    {IncompleteCopyKey, IncompleteCopyReason},
    {ForeignLeftoverKey, ForeignLeftoverReason},
    {ChangedSinceMovedKey, ChangedSinceMovedReason},
    {SystemErrorKey, SystemReasonForm},
    {CannotRemoveKey, CannotRemoveReasonForm},
    {KeptInBothKey, KeptInBothReasonForm},
    {ReadOnlyFileKey, ReadOnlyFileForm},
    {StateFolderKey, StateFolderReasonForm},
    {PutAsideKey, PutAsideReasonForm},
    {ForeignLeftoversKey, ForeignLeftoversForm},
    {HeldElsewhereKey, HeldElsewhereForm},
    {BusyFolderKey, BusyFolderWaiting},
    {FolderLockHeldKey, FolderLockHeldWaiting},
    {FolderLockHeldByKey, FolderLockHeldByForm},
    {SourceNotAvailableKey, SourceNotAvailableForm},
    {SameFolderKey, SameFolderError},
    {SourceMissingKey, SourceMissingForm},
    {TargetMissingKey, TargetMissingForm},
    {SourceNotAFolderKey, SourceNotAFolderForm},
    {TargetNotAFolderKey, TargetNotAFolderForm},
    {SourceCannotOpenKey, SourceCannotOpenForm},
    {TargetCannotOpenKey, TargetCannotOpenForm},
    {SourceUnreadableKey, SourceUnreadableForm},
    {TargetUnreadableKey, TargetUnreadableForm},
    {SourceNoValidNameKey, SourceNoValidNameForm},
    {TargetNoValidNameKey, TargetNoValidNameForm},
    {DiskNotMountedKey, DiskNotMountedForm},
};

// A form with its parts put in: `%1` the detail, `%p` the folder.
std::string FillReason(std::string_view form, std::string_view detail, std::string_view path) {
    // One pass over the form, so what is put in is not searched for parts again: the form "%1!"
    // with the detail "50%p" gives "50%p!".
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && (form[i + 1] == '1' || form[i + 1] == 'p')) {
            // `++i` steps onto the letter after the percent sign and the loop steps past it; any
            // other percent sign is copied as it stands.
            text += form[++i] == '1' ? detail : path;
        } else {
            text += form[i];
        }
    }
    return text;
}

}  // namespace

std::string MoverReason::Text() const {
    for (const ReasonWords& words : Words) {
        if (words.key == key) {
            return FillReason(words.form, detail, folder);
        }
    }
    return key;
}

std::vector<std::string_view> MoverReasonKeys() {
    std::vector<std::string_view> keys;
    for (const ReasonWords& words : Words) {
        keys.push_back(words.key);
    }
    return keys;
}

}  // namespace tavrel
