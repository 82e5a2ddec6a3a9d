/*
 * Turns clicks on a tray icon and its menu into Tray's signals, leaving the work to whoever is
 * connected to them. The menu's items exist from construction, while the icon is made by the first
 * SetShown(true) and afterwards only hidden or shown. A tool tip set before then waits in
 * toolTip_.
 */
#include "Tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "LanguageFiles.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"

namespace tavrel {

bool SystemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

Tray::Tray(QWidget& window) : QObject(&window), window_(window), menu_(std::make_unique<QMenu>()) {
    show_ = AddItem("TrayShow", "Show", &Tray::ShowWanted);
    runNow_ = AddItem("TrayRunNow", "Run now", &Tray::RunNowWanted);
    pause_ = AddItem("TrayPause", "Pause", &Tray::PauseWanted);
    resume_ = AddItem("TrayResume", "Resume", &Tray::ResumeWanted);
    // Matches a countdown that is running; ShowPaused later swaps the two, so just one of them is
    // visible.
    resume_->setVisible(false);
    history_ = AddItem("TrayHistory", "History", &Tray::HistoryWanted);
    quit_ = AddItem("TrayQuit", "Quit", &Tray::QuitWanted);
}

// Defined here, where QMenu is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
Tray::~Tray() = default;

// The Tray owns the item, as QMenu::addAction takes no ownership. The object name also serves as
// the translation key.
QAction* Tray::AddItem(const char* name, const char* text, void (Tray::*wanted)()) {
    auto* item = new QAction(QString::fromLatin1(text), this);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, wanted);
    menu_->addAction(item);
    return item;
}

void Tray::SetShown(bool shown) {
    if (shown && icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(window_.windowIcon(), this);
        icon_->setObjectName(QStringLiteral("TrayIcon"));
        icon_->setToolTip(toolTip_);
        icon_->setContextMenu(menu_.get());
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason why) {
                    // Other reasons, such as the right click that opens the menu, must not bring
                    // the window back.
                    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
                        emit ShowWanted();
                    }
                });
    }
    if (icon_ != nullptr) {
        icon_->setVisible(shown);
    }
}

void Tray::ShowPaused(bool paused) {
    pause_->setVisible(!paused);
    resume_->setVisible(paused);
}

void Tray::SetToolTip(const QString& text) {
    toolTip_ = text;
    if (icon_ != nullptr) {
        icon_->setToolTip(toolTip_);
    }
}

// From one reading of the language file, as a window's items are translated.
void Tray::Translate(const std::string& language) {
    const ProfileSnapshot texts =
        ProfileSnapshot::Load(LanguageFilePath(ProgramFolder(), language));
    for (QAction* item : {show_, runNow_, pause_, resume_, history_, quit_}) {
        // The item named TrayShow takes its text from TrayShow.Caption in the Translations
        // section.
        if (const std::optional<std::string> text =
                texts.Value("Translations", item->objectName().toStdString() + ".Caption")) {
            item->setText(QString::fromStdString(*text));
        }
    }
}

}  // namespace tavrel
