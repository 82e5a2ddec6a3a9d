#pragma once

#include <QString>

namespace tavrel {

// The one option the program takes: the settings folder to start in, for a start that
// cannot choose its current folder (the programs Windows starts at login).
inline constexpr const char* SettingsFolderOption = "--settings-folder";

// The program started at login, in a settings folder: on Linux the desktop's autostart
// entry (XDG), on Windows the user's Run key. There is one such start per user; choosing
// it in another settings folder moves it there.
class LoginStart {
  public:
    // `place`: the folder of the desktop's autostart entries (Linux), or the registry key
    // whose values Windows starts at login.
    explicit LoginStart(QString place) : place_(std::move(place)) {}
    // The place of the current user's own entries.
    static LoginStart ForUser();

    // True when `program` starts at login in `folder`.
    bool StartsIn(const QString& program, const QString& folder) const;
    // Makes `program` start at login in `folder`; false when that could not be saved.
    bool Start(const QString& program, const QString& folder) const;
    // No start at login any more; false when the entry could not be removed.
    bool Stop() const;

  private:
    QString place_;
};

#ifndef _WIN32
// The autostart entry that starts `program` in `folder`.
QString AutostartEntry(const QString& program, const QString& folder);
#else
// The command line that starts `program` in `folder`.
QString LoginCommand(const QString& program, const QString& folder);
#endif

}  // namespace tavrel
