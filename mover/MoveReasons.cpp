#include "MoveReasons.h"

#include <cerrno>

#include "SystemErrorText.h"

namespace tavrel {

std::string FillReason(std::string_view form, std::string_view detail, std::string_view path) {
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && (form[i + 1] == '1' || form[i + 1] == 'p')) {
            text += form[++i] == '1' ? detail : path;
        } else {
            text += form[i];
        }
    }
    return text;
}

std::string FolderError(FolderRole role, const std::string& path, int error, bool reading) {
    const auto index = static_cast<std::size_t>(role);
    if (reading) {
        return FillReason(FolderUnreadableForms[index], SystemErrorText(error), path);
    }
    if (error == ENOENT) {
        return FillReason(FolderMissingForms[index], {}, path);
    }
    if (error == ENOTDIR) {
        return FillReason(NotAFolderForms[index], {}, path);
    }
    return FillReason(FolderCannotOpenForms[index], SystemErrorText(error), path);
}

std::string SystemReason(int error) {
    return FillReason(SystemReasonForm, SystemErrorText(error));
}

std::string CannotRemoveReason(int error) {
    return FillReason(CannotRemoveReasonForm, SystemErrorText(error));
}

std::string KeptInBothReason(int error) {
    return FillReason(KeptInBothReasonForm, SystemErrorText(error));
}

}  // namespace tavrel
