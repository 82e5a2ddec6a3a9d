#include "StartUp.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "CurrentDirectory.h"
#include "ErrorBox.h"
#include "EscapedText.h"
#include "LangHelper.h"
#include "Program.h"
#include "SettingsFolderArgument.h"

namespace tavrel {

namespace {

// Said in one line on the standard error, and in a box where there is a screen to show it.
// The line is escaped: a folder's name may hold anything, a terminal's commands too.
void Say(const std::string& text) {
    std::fprintf(stderr, "%s\n", EscapedText(text).c_str());
    std::fflush(stderr);
    if (ShowsWindows()) {
        ShowErrorBox(QString::fromStdString(text));
    }
}

// The language in force at every start.
std::string Message(const char* key, const char* fallback) {
    return GetMessageText("English", key, fallback);
}

}  // namespace

bool ShowsWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::optional<int> StartUp::Begin(const QStringList& arguments) {
    if (const std::optional<std::filesystem::path> folder = SettingsFolderArgument(arguments)) {
        std::error_code error;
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
    switch (claim_->Claim(ShowsWindows())) {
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
}

}  // namespace tavrel
