/*
 * Joins a reason's key and detail with a colon and splits at the first one, so a detail may itself
 * hold colons.
 */
#include "ReasonKey.h"

namespace tavrel {

std::string KeyText(const ReasonKey& key) {
    return key.detail.empty() ? key.key : key.key + ":" + key.detail;
}

ReasonKey ParseKeyText(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return {std::string(text), {}};
    }
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

}  // namespace tavrel
