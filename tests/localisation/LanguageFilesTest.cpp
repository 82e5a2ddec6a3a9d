/*
 * These tests pin how language names and .ini files map to each other. ListLanguages goes from a
 * folder to names and LanguageFilePath from a name back to a path, so names such as "a.b" and ""
 * are tried in both directions.
 */
#include "LanguageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TemporaryFolder.h"

namespace tavrel {
namespace {

// Takes a copy to sort, so that the order in which a folder is read cannot decide a comparison.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListLanguagesTest, ListsEveryIniEntryOfAnyKindWithoutItsLastExtension) {
    testing::TemporaryFolder folder;
    for (const char* file : {"German.ini", "a.b.ini", ".hidden.ini", ".ini", "Config.ini",
                             "French.INI", "notes.txt", "ini", "German.ini.bak"}) {
        testing::WriteFile(folder / file, "");
    }
    std::filesystem::create_directory(folder / "Folder.ini");
    // The link's target is never created, yet "Dangling" is expected: an entry counts by its name,
    // not by what it leads to.
    std::filesystem::create_symlink(folder / "missing", folder / "Dangling.ini");

    // "French.INI" is left out because case matters, and "German.ini.bak" because its last
    // extension is .bak. A bare ".ini" gives an empty name, although std::filesystem sees no
    // extension in it.
    EXPECT_EQ(Sorted(ListLanguages(folder.path())),
              Sorted({"German", "a.b", ".hidden", "", "Config", "Folder", "Dangling"}));
}

TEST(ListLanguagesTest, FolderWithoutLanguagesGivesAnEmptyList) {
    testing::TemporaryFolder folder;
    EXPECT_TRUE(ListLanguages(folder.path()).empty());
    EXPECT_TRUE(ListLanguages(folder / "missing").empty());
    EXPECT_TRUE(ListLanguages({}).empty());
}

TEST(LanguageFilePathTest, NamesAFileInTheFolderOnly) {
    const std::filesystem::path folder = "/opt/tavrel";
    struct Case {
        std::string language;
        std::filesystem::path expected;
    };
    // The extension is appended, never swapped: "a.b" becomes "a.b.ini". ".." becomes the plain
    // name "...ini", while a name with a slash gives an empty path.
    const Case cases[] = {
        {"German", folder / "German.ini"},
        {"a.b", folder / "a.b.ini"},
        {"", folder / ".ini"},
        {"..", folder / "...ini"},
        {"../Config", {}},
        {"sub/German", {}},
        {"/etc/German", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFilePath(folder, c.language), c.expected) << c.language;
    }
    // Without a folder the result is empty, not a "German.ini" relative to the working directory.
    EXPECT_EQ(LanguageFilePath({}, "German"), std::filesystem::path());
}

}  // namespace
}  // namespace tavrel
