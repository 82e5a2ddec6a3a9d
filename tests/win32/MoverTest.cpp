#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>
#include <winioctl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DrivePairs.h"
#include "MappedDrive.h"
#include "MoveReasons.h"
#include "MoverProcess.h"
#include "TemporaryFolder.h"
#include "UniqueHandle.h"
#include "WideText.h"

namespace tavrel::testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Moved(const MoveOutcome& outcome) {
    return {outcome.moved.begin(), outcome.moved.end()};
}

std::map<std::string, std::string> Stayed(const MoveOutcome& outcome) {
    std::map<std::string, std::string> stayed;
    for (const NotMoved& file : outcome.notMoved) {
        stayed[file.name] = file.reason.Text();
    }
    return stayed;
}

std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

ULONGLONG LastWrite(const fs::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
    return (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

UniqueHandle Open(const fs::path& file, DWORD access, DWORD share) {
    return UniqueHandle(
        CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool HasMoversFiles(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().wstring().starts_with(L".tavrel-")) {
            return true;
        }
    }
    return false;
}

// A journal about moves out of `source` in the user's private state folder, where a killed
// mover leaves one (%LOCALAPPDATA%\Tavrel): the tests share that folder, so it is known by
// the path it names.
bool HasJournalAbout(const fs::path& source) {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    std::error_code error;
    const std::string path = source.string();
    for (const auto& entry :
         fs::directory_iterator(fs::path(local != nullptr ? local : L"") / L"Tavrel", error)) {
        if (entry.path().filename().wstring().starts_with(L"journal-") &&
            ReadFile(entry.path()).find(path) != std::string::npos) {
            return true;
        }
    }
    return false;
}

using WindowsMover = DrivePairs;

// Cmd's move replaces the file under a taken name, or asks in a console nobody sees and
// leaves the files after it; the mover keeps the file there and goes on with the next.
TEST_F(WindowsMover, ATakenNameIsKeptAndTheNextFileStillMoves) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "a.MP4", "new");
        WriteFile(pair.from / "b.MP4", "second");
        WriteFile(pair.to / "A.mp4", "OLD-PRECIOUS");

        const MoveOutcome outcome = RunMover(MoveText(pair.from, "*.MP4", pair.to)).Outcome();

        EXPECT_EQ(Moved(outcome), std::set<std::string>{"b.MP4"});
        EXPECT_EQ(Stayed(outcome)["a.MP4"], TargetExistsReason);
        EXPECT_EQ(ReadFile(pair.to / "A.mp4"), "OLD-PRECIOUS");
        EXPECT_EQ(ReadFile(pair.from / "a.MP4"), "new");
        EXPECT_EQ(ReadFile(pair.to / "b.MP4"), "second");
        EXPECT_EQ(Names(pair.from), std::set<std::string>{"a.MP4"});
        EXPECT_EQ(Names(pair.to), (std::set<std::string>{"A.mp4", "b.MP4"}));
    }
}

// Cmd's move made three files one file named after a missing target folder.
TEST_F(WindowsMover, AMissingFolderMovesNothingAndSaysSo) {
    const Pair& pair = pairs[1];
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        WriteFile(pair.from / name, name);
    }
    struct Case {
        fs::path from, to;
        const char* role;
    };
    const Case cases[] = {{pair.from, pair.to / "Archive", "target"},
                          {pair.from / "gone", pair.to, "source"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        const MoverRun run = RunMover(MoveText(c.from, "*.txt", c.to));
        const MoveOutcome outcome = run.Outcome();
        EXPECT_EQ(run.exitCode, 1u);
        const std::string error = outcome.error.Text();
        EXPECT_NE(error.find(std::string("The ") + c.role + " folder"), std::string::npos) << error;
        EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
        EXPECT_EQ(Names(pair.from), (std::set<std::string>{"one.txt", "three.txt", "two.txt"}));
        EXPECT_TRUE(Names(pair.to).empty());
    }
}

TEST_F(WindowsMover, MovesWholeFilesWithTheirTimes) {
    const std::map<std::string, std::string> files = {
        {"empty.dat", ""},
        {"small.dat", "a few bytes"},
        {"chunks.dat", Noise((3u << 20) + 5, 1)},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        std::map<std::string, ULONGLONG> times;
        for (const auto& [name, bytes] : files) {
            WriteFile(pair.from / name, bytes);
            times[name] = LastWrite(pair.from / name);
        }

        const MoverRun run = RunMover(MoveText(pair.from, "*.dat", pair.to));

        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_TRUE(Names(pair.from).empty());
        for (const auto& [name, bytes] : files) {
            EXPECT_TRUE(ReadFile(pair.to / name) == bytes) << name;
            EXPECT_EQ(LastWrite(pair.to / name), times[name]) << name;
        }
        EXPECT_FALSE(HasMoversFiles(pair.to));
    }
}

// A copy across drives cut off by a kill, at any step, leaves the file whole where it was
// or where it goes, and the next run of the task finishes the move.
TEST_F(WindowsMover, AMoveKilledMidWayIsFinishedAtTheNextPass) {
    const Pair& pair = pairs[1];
    const std::string bytes = Noise(3u << 20, 2);
    struct Case {
        const char* step;
        bool copyHasItsName;
    };
    for (const Case c : {Case{"copying", false}, Case{"placed", true}}) {
        SCOPED_TRACE(c.step);
        WriteFile(pair.from / "clip.mp4", bytes);
        {
            MoverProcess mover(MoveText(pair.from, "*.mp4", pair.to), L"--report", {}, c.step);
            ASSERT_TRUE(mover.Paused()) << "the mover never reached " << c.step;
            // While it moves the file, nobody may write it.
            EXPECT_FALSE(Open(pair.from / "clip.mp4", GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
            mover.Kill();
            mover.Finish();
        }
        EXPECT_TRUE(ReadFile(pair.from / "clip.mp4") == bytes);
        EXPECT_EQ(fs::exists(pair.to / "clip.mp4"), c.copyHasItsName);
        EXPECT_EQ(HasMoversFiles(pair.to), !c.copyHasItsName) << "the partial copy";
        EXPECT_TRUE(HasJournalAbout(pair.from));

        const MoveOutcome next = RunMover(MoveText(pair.from, "*.mp4", pair.to)).Outcome();

        EXPECT_EQ(Moved(next), std::set<std::string>{"clip.mp4"});
        EXPECT_TRUE(Names(pair.from).empty());
        EXPECT_TRUE(ReadFile(pair.to / "clip.mp4") == bytes);
        EXPECT_FALSE(HasMoversFiles(pair.to));
        EXPECT_FALSE(HasJournalAbout(pair.from));
        fs::remove(pair.to / "clip.mp4");
    }
}

// Across drives the files go in batches: a kill once a batch's copies had their names
// leaves every file of it in both folders, and the next run removes each source, the
// journal naming them all.
TEST_F(WindowsMover, ABatchKilledOnceItsCopiesHadTheirNamesIsFinishedWhole) {
    const Pair& pair = pairs[1];
    const std::map<std::string, std::string> files = {
        {"a.mp4", Noise(5, 3)}, {"b.mp4", ""}, {"c.mp4", Noise((1u << 20) + 7, 4)}};
    for (const auto& [name, bytes] : files) {
        WriteFile(pair.from / name, bytes);
    }
    {
        MoverProcess mover(MoveText(pair.from, "*.mp4", pair.to), L"--report", {}, "placed");
        ASSERT_TRUE(mover.Paused()) << "the mover never placed its copies";
        mover.Kill();
        mover.Finish();
    }
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(ReadFile(pair.from / name) == bytes) << name;
        EXPECT_TRUE(ReadFile(pair.to / name) == bytes) << name;
    }

    const MoveOutcome next = RunMover(MoveText(pair.from, "*.mp4", pair.to)).Outcome();

    EXPECT_EQ(Moved(next), (std::set<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
    EXPECT_TRUE(Names(pair.from).empty());
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(ReadFile(pair.to / name) == bytes) << name;
    }
    EXPECT_FALSE(HasMoversFiles(pair.to));
}

// A recording, a download or a document being edited keeps its file: the writer goes on
// writing into it where it is, whatever it lets others do.
TEST_F(WindowsMover, AFileAnotherProgramHasOpenStays) {
    struct Case {
        const char* holder;
        DWORD access;
        DWORD share;
        bool moves;
    };
    const Case cases[] = {
        {"a writer sharing reading", GENERIC_WRITE, FILE_SHARE_READ, false},
        {"a writer sharing reading and writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
         false},
        {"a writer sharing reading, writing and deleting", GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
        {"a viewer sharing reading", GENERIC_READ, FILE_SHARE_READ, false},
        // A program that only reads and lets others remove the file (an indexer) agreed to
        // lose its name: it reads on from the moved file.
        {"a reader sharing everything", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const Pair& pair : pairs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(pair.name + ", " + c.holder);
            WriteFile(pair.from / "rec.mp4", "begun");
            UniqueHandle holder = Open(pair.from / "rec.mp4", c.access, c.share);
            ASSERT_TRUE(holder);

            const MoveOutcome outcome = RunMover(MoveText(pair.from, "*.mp4", pair.to)).Outcome();

            if (c.access == GENERIC_WRITE) {
                SetFilePointer(holder.get(), 0, nullptr, FILE_END);
                DWORD written = 0;
                EXPECT_TRUE(::WriteFile(holder.get(), " and ended", 10, &written, nullptr));
            }
            holder.Close();
            if (c.moves) {
                EXPECT_EQ(Moved(outcome), std::set<std::string>{"rec.mp4"});
                EXPECT_EQ(ReadFile(pair.to / "rec.mp4"), "begun");
                EXPECT_FALSE(fs::exists(pair.from / "rec.mp4"));
                fs::remove(pair.to / "rec.mp4");
            } else {
                EXPECT_EQ(Stayed(outcome)["rec.mp4"], InUseReason);
                EXPECT_EQ(ReadFile(pair.from / "rec.mp4"),
                          c.access == GENERIC_WRITE ? "begun and ended" : "begun");
                EXPECT_TRUE(Names(pair.to).empty());
                fs::remove(pair.from / "rec.mp4");
            }
        }
    }
}

// Two tasks on one source folder (`*.*` and `*.dat`) take turns: cmd put one file into
// both targets. A mover that finds the folder busy waits 5 seconds at most, then leaves
// the files to a later pass; one killed while it had the turn hands it on.
TEST_F(WindowsMover, TasksSharingASourceTakeTurns) {
    const fs::path from = pairs[1].from;
    const fs::path all = other / "all", data = other / "data";
    fs::create_directory(all);
    fs::create_directory(data);
    std::map<std::string, std::string> files;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "part" + std::to_string(i) + ".dat";
        files[name] = Noise((1u << 20) + 1, static_cast<unsigned>(i));
        WriteFile(from / name, files[name]);
    }
    {
        MoverProcess first(MoveText(from, "*.*", all), L"--report", {}, "copying");
        ASSERT_TRUE(first.Paused());
        const MoveOutcome second = RunMover(MoveText(from, "*.dat", data)).Outcome();
        EXPECT_EQ(second.waiting.Text(), BusyFolderWaiting);
        EXPECT_TRUE(second.moved.empty() && second.notMoved.empty());
        EXPECT_TRUE(Names(data).empty());
        first.Kill();
        first.Finish();
    }
    RunMover(MoveText(from, "*.dat", data));
    RunMover(MoveText(from, "*.*", all));

    EXPECT_TRUE(Names(from).empty());
    EXPECT_FALSE(HasMoversFiles(all));
    for (const auto& [name, bytes] : files) {
        const bool inAll = fs::exists(all / name), inData = fs::exists(data / name);
        EXPECT_NE(inAll, inData) << name << " must be in exactly one target";
        EXPECT_TRUE(ReadFile((inAll ? all : data) / name) == bytes) << name;
    }
}

// A task on a drive letter the user mapped (a share as Z:, a folder with "subst"): the
// mover runs with the user's own rights, so it sees the drives of the user's session, and
// moves into and out of such a folder as into any other.
TEST(WindowsMoverDrives, AMappedDriveLetterWorksForATask) {
    MappedDrive drive(L"TAVREL_TEST_MAPPED_DRIVE");
    if (!drive.usable()) {
        GTEST_SKIP() << "no drive could be mapped: name one in TAVREL_TEST_MAPPED_DRIVE (the "
                        "Windows suite maps one under Wine)";
    }
    TemporaryFolder local;
    const fs::path nas = drive.root() / "NAS", videos = nas / "Videos";
    const fs::path camera = local / "camera", watched = local / "watched";
    for (const fs::path& folder : {nas, videos, camera, watched}) {
        fs::create_directory(folder);
    }
    WriteFile(camera / "clip.MP4", "clip");
    WriteFile(camera / "notes.txt", "notes");

    const MoverRun in = RunMover(MoveText(camera, "*.MP4", videos));
    const MoverRun out = RunMover(MoveText(videos, "*.mp4", watched));

    EXPECT_EQ(in.exitCode, 0u) << in.output;
    EXPECT_EQ(Moved(in.Outcome()), std::set<std::string>{"clip.MP4"});
    EXPECT_EQ(out.exitCode, 0u) << out.output;
    EXPECT_EQ(Moved(out.Outcome()), std::set<std::string>{"clip.MP4"});
    EXPECT_EQ(ReadFile(watched / "clip.MP4"), "clip");
    EXPECT_EQ(ReadFile(camera / "notes.txt"), "notes");
    EXPECT_TRUE(fs::is_empty(videos));
    std::error_code ignored;
    fs::remove_all(nas, ignored);
}

// Tavrel starts its movers in its settings folder; a task emptying that folder leaves the
// program's own files, whatever the letter case of their names.
TEST(WindowsMoverOwnFiles, TheSettingsFoldersOwnFilesStay) {
    TemporaryFolder folder;
    const fs::path settings = folder / "settings", target = folder / "target";
    fs::create_directory(settings);
    fs::create_directory(target);
    for (const char* name : {"CONFIG.INI", "History.log", "history.LOG.1", "clip.mp4"}) {
        WriteFile(settings / name, name);
    }

    const MoveOutcome all =
        RunMover(MoveText(settings, "*.*", target), L"--report", settings).Outcome();
    const MoveOutcome named =
        RunMover(MoveText(settings, "Config.ini", target), L"--report", settings).Outcome();

    EXPECT_EQ(Moved(all), std::set<std::string>{"clip.mp4"});
    EXPECT_TRUE(all.notMoved.empty());
    EXPECT_EQ(Stayed(named)["CONFIG.INI"], ProgramFileReason);
    EXPECT_EQ(ReadFile(settings / "CONFIG.INI"), "CONFIG.INI");
    EXPECT_TRUE(fs::exists(settings / "History.log"));
    EXPECT_TRUE(fs::exists(settings / "history.LOG.1"));
}

// Cmd's move took folders and hidden files along.
TEST(WindowsMoverOwnFiles, FoldersHiddenAndSystemFilesStay) {
    TemporaryFolder folder;
    const fs::path from = folder / "from", to = folder / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    fs::create_directory(from / "album.jpg");
    WriteFile(from / "hidden.jpg", "h");
    WriteFile(from / "system.jpg", "s");
    WriteFile(from / ".dot.jpg", "d");
    WriteFile(from / "photo.jpg", "p");
    SetFileAttributesW((from / "hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((from / "system.jpg").c_str(), FILE_ATTRIBUTE_SYSTEM);

    const MoveOutcome all = RunMover(MoveText(from, "*.jpg", to)).Outcome();
    EXPECT_EQ(Moved(all), std::set<std::string>{"photo.jpg"});
    EXPECT_TRUE(all.notMoved.empty());

    struct Named {
        const char* name;
        std::string_view reason;
    };
    for (const Named& c :
         {Named{"hidden.jpg", HiddenOrSystemReason}, Named{"system.jpg", HiddenOrSystemReason},
          Named{".dot.jpg", HiddenReason}, Named{"album.jpg", NotAFileReason}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stayed(RunMover(MoveText(from, c.name, to)).Outcome())[c.name], c.reason);
        EXPECT_TRUE(fs::exists(from / c.name));
    }
}

// No shell sees the names: cmd sent files meant for a folder named %OS% to Windows_NT.
TEST(WindowsMoverOwnFiles, NamesAreTakenLiterally) {
    TemporaryFolder folder;
    const fs::path from = folder / "in %OS% & (1)", to = folder / "%OS% ^ 100%!";
    fs::create_directory(from);
    fs::create_directory(to);
    WriteFile(from / "%PATH%.txt", "literal");

    const MoverRun run = RunMover(MoveText(from, "*.txt", to));

    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(ReadFile(to / "%PATH%.txt"), "literal");
    EXPECT_FALSE(fs::exists(folder / "Windows_NT"));
    EXPECT_FALSE(fs::exists(folder / "in Windows_NT & (1)"));
}

// A link to a file and a junction to a folder stay where they are: a moved link would
// lead elsewhere or nowhere.
TEST(WindowsMoverOwnFiles, LinksAndJunctionsStay) {
    TemporaryFolder folder;
    const fs::path from = folder / "from", to = folder / "to", elsewhere = folder / "elsewhere";
    for (const fs::path& made : {from, to, elsewhere}) {
        fs::create_directory(made);
    }
    WriteFile(elsewhere / "real.txt", "real");
    CreateSymbolicLinkW((from / "link.txt").c_str(), (elsewhere / "real.txt").c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    fs::create_directory(from / "junction.txt");
    {
        const UniqueHandle junction(
            CreateFileW((from / "junction.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        const std::wstring target = L"\\??\\" + elsewhere.wstring();
        std::vector<char> buffer(32 + (target.size() + 2) * sizeof(wchar_t));
        auto* header = reinterpret_cast<DWORD*>(buffer.data());
        auto* sizes = reinterpret_cast<WORD*>(buffer.data() + 4);
        header[0] = IO_REPARSE_TAG_MOUNT_POINT;
        sizes[0] = static_cast<WORD>(8 + (target.size() + 2) * sizeof(wchar_t));
        sizes[2] = 0;                                                         // substitute name
        sizes[3] = static_cast<WORD>(target.size() * sizeof(wchar_t));        // its length
        sizes[4] = static_cast<WORD>((target.size() + 1) * sizeof(wchar_t));  // print name
        sizes[5] = 0;
        std::copy(target.begin(), target.end(), reinterpret_cast<wchar_t*>(buffer.data() + 16));
        DWORD returned = 0;
        DeviceIoControl(junction.get(), FSCTL_SET_REPARSE_POINT, buffer.data(), 8 + sizes[0],
                        nullptr, 0, &returned, nullptr);
    }
    std::vector<std::string> links;
    for (const char* name : {"link.txt", "junction.txt"}) {
        const DWORD attributes = GetFileAttributesW((from / name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            links.push_back(name);
        }
    }
    if (links.empty()) {
        GTEST_SKIP() << "this system makes neither links nor junctions (Wine 8 does not)";
    }

    const MoveOutcome outcome = RunMover(MoveText(from, "*.txt", to)).Outcome();

    EXPECT_TRUE(outcome.moved.empty());
    for (const std::string& link : links) {
        EXPECT_EQ(Stayed(outcome)[link], LinkReason) << link;
        EXPECT_NE(GetFileAttributesW((from / link).c_str()), INVALID_FILE_ATTRIBUTES) << link;
    }
    EXPECT_EQ(ReadFile(elsewhere / "real.txt"), "real");
}

// Whoever can write in a target folder can plant a journal there naming any file; only
// the mover's own journal, closed to other users, is followed.
TEST_F(WindowsMover, AJournalOthersCouldWriteIsLeftAlone) {
    const Pair& pair = pairs[1];
    WriteFile(pair.from / "thesis.odt", "the user's only copy");
    WriteFile(pair.to / "thesis.odt", "planted");
    const auto identity = [](const fs::path& path, bool folder) {
        const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING,
                                            folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        GetFileInformationByHandle(file.get(), &info);
        return info;
    };
    const auto id = [](const BY_HANDLE_FILE_INFORMATION& info) {
        return std::to_string(info.dwVolumeSerialNumber) + " " +
               std::to_string((ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow);
    };
    const BY_HANDLE_FILE_INFORMATION source = identity(pair.from / "thesis.odt", false);
    const BY_HANDLE_FILE_INFORMATION copy = identity(pair.to / "thesis.odt", false);
    const std::string fields[] = {
        "tavrel-journal-windows-1", "x", id(identity(pair.from, true)), "thesis.odt",
        id(source) + " " +
            std::to_string((ULONGLONG{source.nFileSizeHigh} << 32) | source.nFileSizeLow) + " " +
            std::to_string((ULONGLONG{source.ftLastWriteTime.dwHighDateTime} << 32) |
                           source.ftLastWriteTime.dwLowDateTime) +
            " " + id(copy)};
    std::string journal;
    for (const std::string& field : fields) {
        journal += field + '\0';
    }
    // Everybody may write it, as a file in a shared folder may be.
    PSECURITY_DESCRIPTOR everybody = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;FA;;;WD)", SDDL_REVISION_1, &everybody, nullptr));
    SECURITY_ATTRIBUTES open{sizeof open, everybody, FALSE};
    const fs::path planted = pair.to / ".tavrel-journal-1-0";
    {
        const UniqueHandle file(CreateFileW(planted.c_str(), GENERIC_WRITE, 0, &open, CREATE_NEW,
                                            FILE_ATTRIBUTE_HIDDEN, nullptr));
        DWORD written = 0;
        ::WriteFile(file.get(), journal.data(), static_cast<DWORD>(journal.size()), &written,
                    nullptr);
    }
    LocalFree(everybody);

    const MoveOutcome outcome = RunMover(MoveText(pair.from, "*.odt", pair.to)).Outcome();

    EXPECT_EQ(ReadFile(pair.from / "thesis.odt"), "the user's only copy");
    EXPECT_EQ(ReadFile(pair.to / "thesis.odt"), "planted");
    EXPECT_TRUE(fs::exists(planted));
    EXPECT_EQ(Stayed(outcome)[".tavrel-journal-1-0"], ForeignLeftoverReason);
    EXPECT_EQ(Stayed(outcome)["thesis.odt"], TargetExistsReason);
}

TEST_F(WindowsMover, APreviewForeseesWhatTheMoveDoes) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "free.jpg", "free");
        WriteFile(pair.from / "taken.jpg", "taken");
        WriteFile(pair.from / "open.jpg", "open");
        WriteFile(pair.to / "taken.jpg", "there");
        const UniqueHandle holder = Open(pair.from / "open.jpg", GENERIC_WRITE, FILE_SHARE_READ);

        const MoveOutcome preview =
            RunMover(MoveText(pair.from, "*.jpg", pair.to), L"--preview").Outcome();
        EXPECT_EQ(Names(pair.from).size(), 3u);
        const MoveOutcome move = RunMover(MoveText(pair.from, "*.jpg", pair.to)).Outcome();

        EXPECT_EQ(Moved(preview), std::set<std::string>{"free.jpg"});
        EXPECT_EQ(Moved(preview), Moved(move));
        EXPECT_EQ(Stayed(preview), Stayed(move));
        EXPECT_EQ(Stayed(move)["open.jpg"], InUseReason);
    }
}

// Moving files back from the History window: the move reports how each file looks in the
// target, and the mover given that (--if-unchanged) and the file's name moves it back only
// while it still looks so, on one drive and across two.
TEST_F(WindowsMover, MovesBackOnlyWhatIsUnchangedSinceItsMove) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        for (const char* name : {"same.txt", "edited.txt", "retimed.txt", "replaced.txt"}) {
            WriteFile(pair.from / name, name);
        }
        const MoveOutcome moved = RunMover(MoveText(pair.from, "*.txt", pair.to)).Outcome();
        ASSERT_EQ(moved.stamps.size(), 4u) << moved.error.Text();
        const FileStamp& same = moved.stamps.at("same.txt");
        EXPECT_EQ(same.size, 8);
        EXPECT_EQ(static_cast<ULONGLONG>(same.seconds + 11'644'473'600) * 10'000'000 +
                      static_cast<ULONGLONG>(same.nanoseconds) / 100,
                  LastWrite(pair.to / "same.txt"));
        WriteFile(pair.to / "edited.txt", "edited, longer");
        {
            const UniqueHandle file =
                Open(pair.to / "retimed.txt", FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ);
            FILETIME later{};
            later.dwHighDateTime = 0x01E00000;
            ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &later));
        }
        // Another file under the name, of the same size and last write time, as anybody who
        // may write in the folder can make it.
        {
            const ULONGLONG lastWrite = LastWrite(pair.to / "replaced.txt");
            fs::remove(pair.to / "replaced.txt");
            WriteFile(pair.to / "replaced.txt", "REPLACED.TXT");
            const UniqueHandle file =
                Open(pair.to / "replaced.txt", FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ);
            FILETIME same{static_cast<DWORD>(lastWrite), static_cast<DWORD>(lastWrite >> 32)};
            ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &same));
        }

        const auto back = [&](const char* name) {
            return RunMover(MoveText(pair.to, name, pair.from),
                            L"--report --if-unchanged " +
                                Widen(FileStampText(moved.stamps.at(name))).value_or(L""))
                .Outcome();
        };
        EXPECT_EQ(Moved(back("same.txt")), std::set<std::string>{"same.txt"});
        for (const char* name : {"edited.txt", "retimed.txt", "replaced.txt"}) {
            EXPECT_EQ(Stayed(back(name))[name], ChangedSinceMovedReason) << name;
        }

        EXPECT_EQ(Names(pair.from), std::set<std::string>{"same.txt"});
        EXPECT_EQ(ReadFile(pair.from / "same.txt"), "same.txt");
        EXPECT_EQ(Names(pair.to),
                  (std::set<std::string>{"edited.txt", "retimed.txt", "replaced.txt"}));
        EXPECT_EQ(ReadFile(pair.to / "edited.txt"), "edited, longer");
    }
}

// A read-only file moves, on one drive and across two, and stays read-only. Where the
// system removes no read-only file (before Windows 10 version 1809, and Wine), its attribute
// goes only for the removal of its source; never is it left in both folders, nor refused
// for what its folder allows.
TEST_F(WindowsMover, AReadOnlyFileMovesAndStaysReadOnly) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        WriteFile(pair.from / "protected.jpg", "kept safe");
        SetFileAttributesW((pair.from / "protected.jpg").c_str(), FILE_ATTRIBUTE_READONLY);

        const MoveOutcome outcome = RunMover(MoveText(pair.from, "*.jpg", pair.to)).Outcome();

        EXPECT_EQ(Moved(outcome), std::set<std::string>{"protected.jpg"}) << outcome.error.Text();
        EXPECT_FALSE(fs::exists(pair.from / "protected.jpg"));
        const fs::path now = pair.to / "protected.jpg";
        EXPECT_EQ(ReadFile(now), "kept safe");
        EXPECT_NE(GetFileAttributesW(now.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
        SetFileAttributesW(now.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A task whose source is on a drive that is not there (a card reader's letter with no
// card, a stick not plugged in) waits for it: no problem, nothing moved.
TEST_F(WindowsMover, ASourceOnADriveNotThereWaitsForIt) {
    std::wstring absent;
    for (wchar_t letter = L'Q'; letter <= L'Y' && absent.empty(); ++letter) {
        const std::wstring root = std::wstring(1, letter) + L":\\";
        if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) {
            absent = root;
        }
    }
    if (absent.empty()) {
        GTEST_SKIP() << "every drive letter from Q: to Y: is in use";
    }
    const Pair& pair = pairs.front();

    const MoveOutcome outcome =
        RunMover(MoveText(fs::path(absent) / L"DCIM", "*.mp4", pair.to)).Outcome();

    EXPECT_EQ(outcome.waiting.key, "SourceNotAvailable")
        << outcome.waiting.Text() << outcome.error.Text();
    EXPECT_EQ(outcome.waiting.detail, Narrow(absent));
    EXPECT_TRUE(outcome.error.Empty()) << outcome.error.Text();
}

}  // namespace
}  // namespace tavrel::testing
