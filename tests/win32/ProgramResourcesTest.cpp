/*
 * These tests read the resources built into the program's files and check the manifest, the
 * version record and the icon. The fixture maps the resource library before each test and frees it
 * afterwards, and Resource() copies single entries out of a mapped module. The version test goes
 * by the file's path instead of the mapped module, and the mover's test maps an executable of its
 * own.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ProgramFolder.h"

namespace tavrel {
namespace {

// Resource types are numbers written as pointers; the headers give them in narrow form.
const LPCWSTR IconType = MAKEINTRESOURCEW(3);
const LPCWSTR IconGroupType = MAKEINTRESOURCEW(14);
const LPCWSTR ManifestType = MAKEINTRESOURCEW(24);

// The program's resources, compiled into a library of their own beside the tests.
class ProgramResources : public ::testing::Test {
  protected:
    // A failed assertion here skips the test body, but TearDown still runs, which is why it checks
    // for null before freeing.
    void SetUp() override {
        // These flags map the file as data: none of its code runs and its imports are not
        // resolved, yet the resource functions accept the handle.
        module_ = ::LoadLibraryExW(file_.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << file_;
    }
    void TearDown() override {
        if (module_ != nullptr) {
            ::FreeLibrary(module_);
        }
    }

    // Returns a copy of the bytes, so the result stays valid after the module is freed. A resource
    // that is not found gives an empty string, which callers must test for.
    static std::string Resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
        const HRSRC found = ::FindResourceW(module, name, type);
        if (found == nullptr) {
            return {};
        }
        const HGLOBAL loaded = ::LoadResource(module, found);
        const char* bytes = static_cast<const char*>(::LockResource(loaded));
        return std::string(bytes, ::SizeofResource(module, found));
    }

    // The assertion on an empty manifest leaves only this helper; the calling test carries on
    // after it.
    static void ExpectRunsAsInvokerWithLongPaths(const std::string& manifest) {
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos)
            << manifest;
        EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
        EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos);
        EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                                "WindowsSettings\">true</longPathAware>"),
                  std::string::npos)
            << manifest;
    }

    const std::filesystem::path file_ = ProgramFolder() / TAVREL_PROGRAM_RESOURCES;
    HMODULE module_ = nullptr;
};

// Windows starts no program at login that asks for administrator rights, and hides the
// user's mapped drives from one that runs with them: neither program asks, and both open
// paths past 260 characters where the system allows it.
TEST_F(ProgramResources, ManifestAsksForNoElevationLongPathsAndCommonControls6) {
    const std::string manifest = Resource(module_, ManifestType, MAKEINTRESOURCEW(1));
    ExpectRunsAsInvokerWithLongPaths(manifest);
    const std::size_t controls = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(controls, std::string::npos);
    EXPECT_EQ(manifest.find("version=\"6.0.0.0\"", controls), manifest.find("version=", controls));
}

TEST_F(ProgramResources, TheMoversManifestAsksForNoElevationAndLongPaths) {
    const std::filesystem::path mover = ProgramFolder() / "tavrel-cmd.exe";
    const HMODULE module = ::LoadLibraryExW(
        mover.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << mover;
    // The copy has to be made before the module is freed, since the resource's bytes lie in its
    // mapping.
    const std::string manifest = Resource(module, ManifestType, MAKEINTRESOURCEW(1));
    ::FreeLibrary(module);
    ExpectRunsAsInvokerWithLongPaths(manifest);
}

TEST_F(ProgramResources, VersionRecordGivesOnePointZeroAndNamesNoCompanyOrProduct) {
    const DWORD size = ::GetFileVersionInfoSizeW(file_.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> record(size);
    ASSERT_TRUE(::GetFileVersionInfoW(file_.c_str(), 0, size, record.data()));

    // VerQueryValueW hands out pointers into the record, so the buffer must outlive them and keep
    // its size.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit numbers, the higher one first: 0x00010000 is 1 and 0, and with a
    // low half of 0 the version reads 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    void* text = nullptr;
    for (const wchar_t* name : {L"CompanyName", L"ProductName"}) {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        // For strings the length counts characters with the closing null, so an empty entry has
        // length 1. An entry that is absent or empty passes.
        EXPECT_FALSE(::VerQueryValueW(record.data(), key.c_str(), &text, &length) && length > 1);
    }
    ASSERT_TRUE(::VerQueryValueW(record.data(), L"\\StringFileInfo\\040904B0\\FileVersion", &text,
                                 &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), L"1.0.0.0");
}

TEST_F(ProgramResources, IconHoldsTheSizesWindowsAsksFor) {
    const std::string group = Resource(module_, IconGroupType, MAKEINTRESOURCEW(1));
    ASSERT_FALSE(group.empty());
    auto* directory = reinterpret_cast<PBYTE>(const_cast<char*>(group.data()));
    for (int size : {16, 32, 48}) {
        // The group holds only a directory of images. The lookup picks the best fit for the size
        // and returns its id, or 0 on failure; the image itself is a separate resource found by
        // that id.
        const int id = ::LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_GT(id, 0) << size;
        const HRSRC image = ::FindResourceW(module_, MAKEINTRESOURCEW(id), IconType);
        ASSERT_NE(image, nullptr);
        const HICON icon = ::CreateIconFromResourceEx(
            static_cast<PBYTE>(::LockResource(::LoadResource(module_, image))),
            ::SizeofResource(module_, image), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << size;
        ::DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace tavrel
