#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "LongPath.h"
#include "TemporaryFolder.h"

namespace tavrel {
namespace {

struct FormCase {
    const wchar_t* given;
    const wchar_t* expected;
};

// What Windows makes of a path in the short form, named in the long form: drive paths and
// shares resolved as the system resolves them, anything already verbatim left alone.
const FormCase Forms[] = {
    {LR"(C:\Videos\in)", LR"(\\?\C:\Videos\in)"},
    {LR"(C:\)", LR"(\\?\C:\)"},
    {LR"(C:/Videos/in)", LR"(\\?\C:\Videos\in)"},
    {LR"(C:\Videos\.\in\..\out)", LR"(\\?\C:\Videos\out)"},
    {LR"(C:\..\..\Videos)", LR"(\\?\C:\Videos)"},
    {LR"(C:\Videos\\in)", LR"(\\?\C:\Videos\in)"},
    {LR"(\\nas\share\Videos)", LR"(\\?\UNC\nas\share\Videos)"},
    {LR"(//nas/share/Videos/in)", LR"(\\?\UNC\nas\share\Videos\in)"},
    {LR"(\\nas\share\Videos\..\Music)", LR"(\\?\UNC\nas\share\Music)"},
    {LR"(\\?\C:\Videos\..\in)", LR"(\\?\C:\Videos\..\in)"},
    {LR"(\\?\UNC\nas\share\in)", LR"(\\?\UNC\nas\share\in)"},
    {LR"(\\.\pipe\tavrel)", LR"(\\.\pipe\tavrel)"},
    {LR"()", LR"()"},
};

TEST(LongPathForm, NamesWhatTheShortFormNames) {
    for (const FormCase& c : Forms) {
        EXPECT_EQ(LongPathForm(c.given), c.expected);
    }
}

// A relative path is made absolute against the current folder, on its drive, as the
// system would make it; the long form has no current folder of its own.
TEST(LongPathForm, ARelativePathStartsAtTheCurrentFolder) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "in");
    const testing::CurrentDirectoryScope inFolder(folder / "in");
    std::wstring current(MAX_PATH, L'\0');
    current.resize(::GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    ASSERT_FALSE(current.empty());
    ASSERT_EQ(current[1], L':') << "the temporary folder is on a drive";
    const std::wstring drive = current.substr(0, 2);
    const std::wstring parent = current.substr(0, current.rfind(L'\\'));

    EXPECT_EQ(LongPathForm(L"Config.ini"), LR"(\\?\)" + current + LR"(\Config.ini)");
    EXPECT_EQ(LongPathForm(L"./sub/../Config.ini"), LR"(\\?\)" + current + LR"(\Config.ini)");
    EXPECT_EQ(LongPathForm(LR"(..\out)"), LR"(\\?\)" + parent + LR"(\out)");
    EXPECT_EQ(LongPathForm(L"."), LR"(\\?\)" + current);
    EXPECT_EQ(LongPathForm(LR"(\Videos)"), LR"(\\?\)" + drive + LR"(\Videos)");
}

// Past the 260 characters of the short form, the path keeps every character.
TEST(LongPathForm, APathLongerThanTheShortFormsLimitKeepsItsLength) {
    std::wstring path = LR"(C:\Videos)";
    while (path.size() < 1000) {
        path += L"\\" + std::wstring(100, L'x');
    }
    EXPECT_EQ(LongPathForm(path), LR"(\\?\)" + path);
    EXPECT_EQ(LongPathForm(LR"(\\nas\share)" + path.substr(2)),
              LR"(\\?\UNC\nas\share)" + path.substr(2));
}

}  // namespace
}  // namespace tavrel
