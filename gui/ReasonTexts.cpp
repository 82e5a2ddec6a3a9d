#include "ReasonTexts.h"

#include <optional>
#include <utility>

#include "LangHelper.h"
#include "MoreLikeIt.h"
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
    std::string detail = key.detail;
    std::string why;  // %2: the reason of the files a MoreLikeIt line stands for
    bool complete = true;
    if (key.key == WaitedTooLongKey) {
        // A wait that lasted too long says what it waited for.
        detail = Of(ReasonKey{key.detail, {}}, {});
        complete = !detail.empty();
    } else if (const std::optional<LikeIt> like = ReadMoreLikeIt(key, english)) {
        detail = std::to_string(like->count);
        why = Of(like->key, {});
        complete = !why.empty();
    }
    if (text.empty() || !complete) {
        return english;
    }
    std::string filled = text;
    for (const auto& [mark, part] : {std::pair{"%1", &detail}, std::pair{"%2", &why}}) {
        if (const std::size_t at = filled.find(mark); at != std::string::npos) {
            filled.replace(at, 2, *part);
        }
    }
    return filled;
}

}  // namespace tavrel
