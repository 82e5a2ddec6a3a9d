#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace tavrel {

// Whether the desktop shows tray icons.
bool SystemTrayAvailable();

// The program's icon in the desktop's tray, for a window that closes into it: a tool tip, a
// click that brings the window back, and a menu that does what the window's buttons do
// (Show, Run now, Pause or Resume, History, Quit). Its items are named as the language files
// name them ("TrayShow"...).
class Tray : public QObject {
    Q_OBJECT

  public:
    // The icon shows `window`'s icon, and is found among the window's children, where the
    // desktop's notices look for an icon to come from.
    explicit Tray(QWidget& window);
    ~Tray() override;

    // Shows the icon, made when it is first shown, or takes it away.
    void SetShown(bool shown);
    // Offers Resume while the countdown is paused, else Pause.
    void ShowPaused(bool paused);
    // The icon's tool tip, kept for an icon not made yet.
    void SetToolTip(const QString& text);
    // Words the menu's items as `language` names them; an item it does not name keeps its
    // words.
    void Translate(const std::string& language);

  signals:
    void ShowWanted();  // Show, or a click on the icon
    void RunNowWanted();
    void PauseWanted();
    void ResumeWanted();
    void HistoryWanted();
    void QuitWanted();

  private:
    QAction* AddItem(const char* name, const char* text, void (Tray::*wanted)());

    QWidget& window_;
    // The menu belongs to no window: the icon shows it.
    std::unique_ptr<QMenu> menu_;
    QAction* show_ = nullptr;
    QAction* runNow_ = nullptr;
    QAction* pause_ = nullptr;
    QAction* resume_ = nullptr;
    QAction* history_ = nullptr;
    QAction* quit_ = nullptr;
    QSystemTrayIcon* icon_ = nullptr;
    QString toolTip_;
};

}  // namespace tavrel
