/*
 * These tests look up texts in a small language file that is written anew for each test. Window
 * texts come from the Translations section through LookupTranslation, messages from the Messages
 * section through LookupMessageText. A missing message gives the caller's fallback, a missing
 * translation gives empty text.
 */
#include "LanguageLookup.h"

#include <gtest/gtest.h>

#include <string>

#include "TemporaryFolder.h"

namespace tavrel {
namespace {

// Holds a filled and an empty entry in both sections. The quotes around the last text keep its
// outer spaces, which an unquoted value could lose.
constexpr const char* SampleLanguage =
    "[Translations]\n"
    "btnAddTask.Caption=Aufgabe\n"
    "lblTask.Caption=\n"
    "[Messages]\n"
    "EmptyTo=\n"
    "SaveResult=OK\n"
    "CleanResult=\"  Alles leer \"\n";

class LanguageLookupTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::WriteFile(file, SampleLanguage); }

    // Must stay declared before file, whose initializer uses it: members are initialized in the
    // order of their declaration.
    testing::TemporaryFolder folder;
    std::filesystem::path file = folder / "German.ini";
};

TEST_F(LanguageLookupTest, MessageFallsBackWhenAbsentOrEmpty) {
    struct Case {
        const char* key;
        const char* expected;
    };
    // "EmptyTo" is present but empty and "EmptyFrom" is absent; both must end in the fallback, so
    // a message is never blank.
    const Case cases[] = {
        {"SaveResult", "OK"},
        {"CleanResult", "  Alles leer "},
        {"EmptyTo", "Please select a target directory!"},
        {"EmptyFrom", "Please select a target directory!"},
        // Window texts are no messages.
        {"btnAddTask.Caption", "Please select a target directory!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookupMessageText(file, c.key, "Please select a target directory!"), c.expected)
            << c.key;
    }
}

TEST_F(LanguageLookupTest, TranslationIsEmptyWhenAbsent) {
    EXPECT_EQ(LookupTranslation(file, "btnAddTask.Caption"), "Aufgabe");
    EXPECT_EQ(LookupTranslation(file, "lblTask.Caption"), "");
    EXPECT_EQ(LookupTranslation(file, "FrmMain.Caption"), "");
    // The key exists, but under Messages, so a translation lookup must not find it.
    EXPECT_EQ(LookupTranslation(file, "SaveResult"), "");
}

TEST_F(LanguageLookupTest, MissingFileGivesFallbacksAndEmptyTexts) {
    const std::filesystem::path missing = folder / "Klingon.ini";
    EXPECT_EQ(LookupMessageText(missing, "SaveResult", "Save successfully!"), "Save successfully!");
    EXPECT_EQ(LookupTranslation(missing, "btnAddTask.Caption"), "");
    // An empty path counts as a missing file, not as an error.
    EXPECT_EQ(LookupMessageText({}, "SaveResult", "Save successfully!"), "Save successfully!");
}

// One path is read three times while its file is changed and then removed. A text remembered from
// an earlier lookup would fail the second or third check.
TEST_F(LanguageLookupTest, EveryLookupSeesTheFileAsItIsNow) {
    EXPECT_EQ(LookupMessageText(file, "SaveResult", "fallback"), "OK");
    testing::WriteFile(file, "[Messages]\nSaveResult=Gespeichert\n");
    EXPECT_EQ(LookupMessageText(file, "SaveResult", "fallback"), "Gespeichert");
    std::filesystem::remove(file);
    EXPECT_EQ(LookupMessageText(file, "SaveResult", "fallback"), "fallback");
}

}  // namespace
}  // namespace tavrel
