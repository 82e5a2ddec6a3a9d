#include "StartUp.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "CurrentDirectory.h"
#include "ErrorBox.h"
#include "EscapedText.h"
#include "LangHelper.h"
#include "PathSeparator.h"
#include "Program.h"
#include "SettingsFolderArgument.h"

namespace tavrel {

namespace {

// One line on the standard error, escaped: a folder's name may hold anything, a terminal's
// commands too.
void Print(const std::string& text) {
    std::fprintf(stderr, "%s\n", EscapedText(text).c_str());
    std::fflush(stderr);
}

// Said in one line on the standard error, and in a box where there is a screen to show it.
void Say(const std::string& text) {
    Print(text);
    if (ShowsWindows()) {
        ShowErrorBox(QString::fromStdString(text));
    }
}

// The language in force at every start.
std::string Message(const char* key, const char* fallback) {
    return GetMessageText("English", key, fallback);
}

// Why a lock file is not this user's own, in a few words.
std::string UntrustText(const InstanceLock::Untrust& untrust) {
    using Why = InstanceLock::Untrust::Why;
    switch (untrust.why) {
        case Why::OtherOwner:
            return QString::fromStdString(Message("LockOwner", "it belongs to %1"))
                .arg(QString::fromStdString(untrust.owner))
                .toStdString();
        case Why::Link:
            return Message("LockLink", "it is a link");
        case Why::NotAFile:
            return Message("LockNotAFile", "it is not a plain file");
        case Why::SeveralNames:
            return Message("LockSeveralNames", "it has more than one name");
    }
    return {};
}

// Why the program runs without the lock file in `folder`.
std::string UntrustedLockText(const std::string& folder, const InstanceLock::Untrust& untrust) {
    const std::string lock =
        folder + (folder.ends_with(PathSeparator) ? "" : std::string(1, PathSeparator)) +
        InstanceLockFileName;
    return QString::fromStdString(
               Message("LockNotOwn",
                       "Tavrel does not trust the lock file %1: %2. Another user could hold it "
                       "to keep Tavrel from starting here, so Tavrel runs without it. Keep the "
                       "settings in a folder only you may write in."))
        .arg(QString::fromStdString(lock), QString::fromStdString(UntrustText(untrust)))
        .toStdString();
}

}  // namespace

bool ShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::optional<int> StartUp::Begin(const QStringList& arguments) {
    if (const std::optional<std::filesystem::path> folder = SettingsFolderArgument(arguments)) {
        // The folder an installer names (the user's own, never the program's) is made at
        // the first start; only its last part, so a folder on a missing drive or a
        // mistyped path is told rather than made somewhere unexpected.
        std::error_code error;
        std::filesystem::create_directory(*folder, error);
        error.clear();
        std::filesystem::current_path(*folder, error);
        if (error) {
            Say(Message("NoSettingsFolder", "Tavrel cannot use this settings folder:") + " " +
                folder->string() + ": " + error.message());
            return 1;
        }
    }
    const std::string folder = CurrentDirectory().value_or(".");
    claim_ = std::make_unique<FolderClaim>(
        std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    const FolderClaim::Outcome outcome = claim_->Claim(ShowsWindows());
    if (outcome == FolderClaim::Outcome::Claimed && claim_->Untrusted()) {
        warning_ = UntrustedLockText(folder, *claim_->Untrusted());
        Print(warning_);
    }
    switch (outcome) {
        case FolderClaim::Outcome::Claimed:
            return std::nullopt;
        case FolderClaim::Outcome::ShownElsewhere:
            return 0;
        case FolderClaim::Outcome::ServedElsewhere:
            break;
    }
    Say(Message("AlreadyServed", "Tavrel already runs for this settings folder; this start ends:") +
        " " + folder);
    return 0;
}

void StartUp::Serve(Program& program) {
    claim_->ShowWith([&program] { return program.BringToFront(); });
    if (!warning_.empty() && ShowsWindows()) {
        ShowWarningBox(&program.FrmMain, QString::fromStdString(warning_));
    }
}

}  // namespace tavrel
