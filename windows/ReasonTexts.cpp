#include "ReasonTexts.h"

#include "LangHelper.h"
#include "ReasonKinds.h"

namespace tavrel {

ReasonTexts::ReasonTexts(std::string language) : language_(std::move(language)) {}

const std::string& ReasonTexts::Message(const std::string& key, const std::string& fallback) const {
    const auto known = texts_.find(key);
    if (known != texts_.end()) {
        return known->second;
    }
    return texts_.emplace(key, GetMessageText(language_, key, fallback)).first->second;
}

std::string ReasonTexts::Of(const HistoryEvent& event) const {
    return Of(event.key, event.reason);
}

std::string ReasonTexts::Of(const ReasonKey& key, const std::string& english) const {
    if (key.key.empty()) {
        return english;
    }
    // A problem that ended at the very next pass is said without a number.
    const bool nextPass = key.key == ResolvedKey && key.detail == "1";
    const std::string& text = Message(nextPass ? "ReasonResolvedNextPass" : "Reason" + key.key, "");
    // A wait that lasted too long says what it waited for.
    const std::string detail =
        key.key == WaitedTooLongKey ? Of(ReasonKey{key.detail, {}}, {}) : key.detail;
    if (text.empty() || (key.key == WaitedTooLongKey && detail.empty())) {
        return english;
    }
    std::string filled = text;
    if (const std::size_t part = filled.find("%1"); part != std::string::npos) {
        filled.replace(part, 2, detail);
    }
    return filled;
}

}  // namespace tavrel
