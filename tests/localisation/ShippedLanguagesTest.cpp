#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "LangHelper.h"
#include "MoverReason.h"
#include "ProgramFolder.h"
#include "ReasonKinds.h"
#include "ShippedLanguages.h"

namespace tavrel {
namespace {

using testing::ShippedLanguages;

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The section, key and written text of every entry, as a translator sees the file.
Entries WrittenEntries(const std::string& language) {
    std::ifstream in(ProgramFolder() / (language + ".ini"));
    Entries entries;
    std::string line, section;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (line.starts_with('[') && line.ends_with(']')) {
            section = line.substr(1, line.size() - 2);
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            const bool added = entries
                                   .emplace(std::pair(section, Trimmed(line.substr(0, equals))),
                                            Trimmed(line.substr(equals + 1)))
                                   .second;
            EXPECT_TRUE(added) << language << ": " << line << " is given twice";
        }
    }
    return entries;
}

// The key of a message worded for one count ("PassProblems.1"), or empty text. Each
// language has the forms its grammar needs, whatever forms English has.
std::string CountedKey(const std::pair<std::string, std::string>& sectionAndKey) {
    const auto& [section, key] = sectionAndKey;
    const std::size_t dot = key.rfind('.');
    if (section != "Messages" || dot == std::string::npos || dot + 1 == key.size() ||
        key.find_first_not_of("0123456789", dot + 1) != std::string::npos) {
        return {};
    }
    return key.substr(0, dot);
}

// Every key but the count forms.
std::set<std::pair<std::string, std::string>> Keys(const Entries& entries) {
    std::set<std::pair<std::string, std::string>> keys;
    for (const auto& [key, text] : entries) {
        if (CountedKey(key).empty()) {
            keys.insert(key);
        }
    }
    return keys;
}

TEST(ShippedLanguagesTest, AreListedBesideTheProgram) {
    const std::vector<std::string> listed = GetLanguageList();
    for (const char* language : ShippedLanguages) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), language), listed.end()) << language;
    }
}

TEST(ShippedLanguagesTest, EnglishLeavesRunTimeTextsAlone) {
    const Entries english = WrittenEntries("English");
    ASSERT_FALSE(english.empty());
    // The countdown, the dialogs' messages and the language items' names are no fixed texts.
    for (const char* key : {"lblInterval.Caption", "lblMsg.Caption", ".Caption"}) {
        EXPECT_EQ(english.count({"Translations", key}), 0u) << key;
    }
}

TEST(ShippedLanguagesTest, EachHoldsEveryEnglishKeyAndReadsBackAsWritten) {
    const Entries english = WrittenEntries("English");
    for (const char* language : ShippedLanguages) {
        SCOPED_TRACE(language);
        const Entries entries = WrittenEntries(language);
        EXPECT_EQ(Keys(entries), Keys(english));
        for (const auto& [sectionAndKey, text] : entries) {
            const auto& [section, key] = sectionAndKey;
            SCOPED_TRACE(key);
            // A count form words a message English has, and names the count.
            if (const std::string counted = CountedKey(sectionAndKey); !counted.empty()) {
                EXPECT_EQ(english.count({"Messages", counted}), 1u);
                EXPECT_NE(text.find("%1"), std::string::npos);
            }
            if (section == "Messages") {
                EXPECT_FALSE(text.empty());
                EXPECT_EQ(GetMessageText(language, key, "no text"), text);
            } else {
                const auto original = english.find(sectionAndKey);
                if (original != english.end()) {
                    EXPECT_EQ(text.empty(), original->second.empty());
                }
                EXPECT_EQ(GetTranslation(language, key), text);
            }
        }
    }
}

// Every reason the mover or the program gives can be said in each language (every language
// holds the keys English does).
TEST(ShippedLanguagesTest, EnglishSaysEveryReason) {
    const Entries english = WrittenEntries("English");
    std::vector<std::string_view> keys = MoverReasonKeys();
    for (const std::string_view key : ProgramReasonKeys()) {
        keys.push_back(key);
    }
    for (const std::string_view key : keys) {
        EXPECT_EQ(english.count({"Messages", "Reason" + std::string(key)}), 1u) << key;
    }
}

}  // namespace
}  // namespace tavrel
