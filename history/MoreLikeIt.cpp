/*
 * Folds the count and shared reason of several files into one history event, and reads them back
 * from its key and reason text. Both directions must agree on ReasonMiddle and on the form of the
 * detail, a count with an optional colon and key.
 */
#include "MoreLikeIt.h"

#include <charconv>

#include "ReasonKinds.h"

namespace tavrel {

namespace {

constexpr std::string_view FilePrefix = "*/";
constexpr std::string_view ReasonStart = "and ";
constexpr std::string_view ReasonMiddle = " more like it: ";

}  // namespace

std::string ReasonGroup(const HistoryEvent& event) {
    return event.key.key.empty() ? event.reason : event.key.key;
}

HistoryEvent MoreLikeIt(const HistoryEvent& like, std::size_t count, const std::string& time) {
    HistoryEvent event = like;
    event.time = time;
    event.file = std::string(FilePrefix) + ReasonGroup(like);
    const std::string number = std::to_string(count);
    event.reason = std::string(ReasonStart) + number + std::string(ReasonMiddle) + like.reason;
    // For 12 files the detail is "12", or "12:" and the key's text where there is a key.
    event.key = {std::string(MoreLikeItKey),
                 like.key.key.empty() ? number : number + ":" + KeyText(like.key)};
    // A stamp describes one file, this line many.
    event.stamp.reset();
    return event;
}

std::optional<LikeIt> ReadMoreLikeIt(const ReasonKey& key, std::string_view reason) {
    if (key.key != MoreLikeItKey) {
        return std::nullopt;
    }
    const std::string& detail = key.detail;
    LikeIt like;
    const auto [end, error] =
        std::from_chars(detail.data(), detail.data() + detail.size(), like.count);
    // from_chars stops at the first character that is no digit; only the end or a colon may stand
    // there, so "12x" is refused.
    if (error != std::errc() || (end != detail.data() + detail.size() && *end != ':')) {
        return std::nullopt;
    }
    if (end != detail.data() + detail.size()) {
        like.key = ParseKeyText(std::string_view(end + 1, detail.data() + detail.size() - end - 1));
    }
    if (const std::size_t middle = reason.find(ReasonMiddle); middle != std::string_view::npos) {
        like.reason = reason.substr(middle + ReasonMiddle.size());
    }
    return like;
}

}  // namespace tavrel
