#pragma once

#include <map>
#include <string>

#include "HistoryEvent.h"

namespace tavrel {

// The reasons of history events in a language: the text the language file gives a reason's
// key in "Messages" ("Reason" and the key), its part %1 filled in; where it gives none, the
// English text the event was recorded with. Each text is looked up once.
class ReasonTexts {
  public:
    explicit ReasonTexts(std::string language);

    std::string Of(const HistoryEvent& event) const;
    // The text of `key`, or `english` where the language has none.
    std::string Of(const ReasonKey& key, const std::string& english) const;
    // A message of the language, or `fallback`.
    const std::string& Message(const std::string& key, const std::string& fallback) const;

  private:
    std::string language_;
    mutable std::map<std::string, std::string> texts_;
};

}  // namespace tavrel
