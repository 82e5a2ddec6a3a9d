/*
 * Checks on Windows that the program folder is the running executable's own, and that the six
 * expected languages are listed and answer lookups by language and key.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LangHelper.h"
#include "ProgramFolder.h"

namespace tavrel {
namespace {

TEST(LanguagesOnWindows, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    EXPECT_EQ(ProgramFolder(), std::filesystem::path(module).parent_path());
}

TEST(LanguagesOnWindows, ShippedLanguagesAreFoundBesideTheProgramAndRead) {
    std::vector<std::string> languages = GetLanguageList();
    // The binary search below needs sorted input, so the order GetLanguageList returns does not
    // matter.
    std::sort(languages.begin(), languages.end());
    for (const char* shipped : {"Chinese", "English", "French", "German", "Japanese", "Spanish"}) {
        EXPECT_TRUE(std::binary_search(languages.begin(), languages.end(), shipped)) << shipped;
    }
    EXPECT_EQ(GetTranslation("English", "FrmAddTask.Caption"), "Add Task");
    EXPECT_EQ(GetMessageText("English", "no such message", "fallback"), "fallback");
    // The key exists for plain English, so the empty result shows that a name with a path in it is
    // not followed.
    EXPECT_EQ(GetTranslation("..\\English", "FrmAddTask.Caption"), "");
}

}  // namespace
}  // namespace tavrel
