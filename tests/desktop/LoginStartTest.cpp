#include "LoginStart.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

#include "TemporaryFolder.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ProgramFolder.h"
#include "UniqueHandle.h"
#endif

namespace tavrel {
namespace {

#ifndef _WIN32
struct EntryCase {
    QString program, folder;
    const char* exec;  // as written in the entry
    const char* path;
};

// The program is one argument of Exec, quoted and escaped by the desktop entry rules
// where its name needs it; the folder is a plain string value.
const EntryCase Entries[] = {
    {"/usr/lib/tavrel/tavrel", "/home/ana/.config/tavrel", "/usr/lib/tavrel/tavrel",
     "/home/ana/.config/tavrel"},
    {"/opt/my apps/tavrel", "/srv/drop box", "\"/opt/my apps/tavrel\"", "/srv/drop box"},
    {"/opt/100%/ta\"v$rel\\x", "/srv/a\\b\tc", "\"/opt/100%%/ta\\\\\"v\\\\$rel\\\\\\\\x\"",
     "/srv/a\\\\b\\tc"},
};

TEST(LoginStart, TheAutostartEntryNamesProgramAndFolderAsTheRulesSpellThem) {
    for (const EntryCase& c : Entries) {
        const std::string entry = AutostartEntry(c.program, c.folder).toStdString();
        EXPECT_NE(entry.find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("\nPath=") + c.path + "\n"), std::string::npos) << entry;
    }
}

TEST(LoginStart, TheAutostartEntryPassesTheDesktopEntryValidator) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    }
    testing::TemporaryFolder folder;
    const LoginStart start(QString::fromStdString((folder / "autostart").string()));
    for (const EntryCase& c : Entries) {
        SCOPED_TRACE(c.program.toStdString());
        ASSERT_TRUE(start.Start(c.program, c.folder));
        EXPECT_TRUE(start.StartsIn(c.program, c.folder));
        EXPECT_FALSE(start.StartsIn(c.program, c.folder + "/other"));
        QProcess validate;
        validate.start(
            validator,
            {QString::fromStdString((folder / "autostart" / "tavrel.desktop").string())});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        EXPECT_EQ(validate.readAllStandardOutput().toStdString(), "");
    }
    ASSERT_TRUE(start.Stop());
    EXPECT_FALSE(std::filesystem::exists(folder / "autostart" / "tavrel.desktop"));
    EXPECT_TRUE(start.Stop()) << "nothing to remove is no failure";
}
#else
// Windows reads a command line back by its own rules: a backslash before a closing quote
// escapes it unless doubled.
TEST(LoginStart, TheRunCommandNamesProgramAndFolderAsWindowsReadsThem) {
    EXPECT_EQ(LoginCommand("C:/Program Files/Tavrel/tavrel.exe", "C:/Users/ana/My Tavrel"),
              "\"C:\\Program Files\\Tavrel\\tavrel.exe\" --settings-folder "
              "\"C:\\Users\\ana\\My Tavrel\"");
    EXPECT_EQ(LoginCommand("C:\\Tavrel\\tavrel.exe", "D:\\"),
              "\"C:\\Tavrel\\tavrel.exe\" --settings-folder \"D:\\\\\"");
}

// At login Windows reads the value and starts it as a command line, in a folder that is
// not the settings folder: the command alone must bring the program to its settings. The
// test writes a key of its own with the value the user's Run key gets, never that key.
TEST(LoginStart, TheRunCommandAsWindowsReadsItStartsTheProgramInItsSettingsFolder) {
    testing::TemporaryFolder scratch;
    const std::filesystem::path settings = scratch / "My Tavrel", inbox = scratch / "in",
                                outbox = scratch / "out";
    for (const std::filesystem::path& folder : {settings, inbox, outbox}) {
        std::filesystem::create_directory(folder);
    }
    testing::WriteFile(settings / "Config.ini",
                       "[Interval]\nHour=00\nMinute=00\nSecond=01\n[Task1]\nFileType=*.txt\nFrom=" +
                           inbox.string() + "\nTo=" + outbox.string() + "\n");
    testing::WriteFile(inbox / "clip.txt", "clip");
    const std::wstring key =
        L"Software\\Tavrel tests\\Run " + std::to_wstring(::GetCurrentProcessId());
    const LoginStart start(QString::fromStdWString(L"HKEY_CURRENT_USER\\" + key));
    const std::filesystem::path program = ProgramFolder() / TAVREL_PROGRAM;
    ASSERT_TRUE(start.Start(QString::fromStdWString(program.wstring()),
                            QString::fromStdWString(settings.wstring())));

    std::wstring command(32768, L'\0');
    DWORD bytes = static_cast<DWORD>(command.size() * sizeof(wchar_t));
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Tavrel", RRF_RT_REG_SZ, nullptr,
                             command.data(), &bytes),
              ERROR_SUCCESS);
    command.resize(bytes / sizeof(wchar_t) - 1);
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 system, &startup, &started))
        << QString::fromStdWString(command).toStdString();
    ::CloseHandle(started.hThread);
    const UniqueHandle process(started.hProcess);

    // A bound, not a wait: under Wine the program and its mover take seconds to start.
    // The history is written beside the settings once the pass is recorded, after the move.
    const auto done = [&] {
        std::error_code error;
        return std::filesystem::exists(outbox / "clip.txt") &&
               std::filesystem::file_size(settings / "History.log", error) > 0 && !error;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(::WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program must still be running";
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 10000);
    EXPECT_EQ(testing::ReadFile(outbox / "clip.txt"), "clip");
    EXPECT_TRUE(std::filesystem::exists(settings / "History.log"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(system) / "History.log"));
    EXPECT_TRUE(start.Stop());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tavrel tests");
}
#endif

}  // namespace
}  // namespace tavrel
