#pragma once

#include <QApplication>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFrm.h"
#include "TemporaryFolder.h"

namespace tavrel::testing {

// The main window over a settings file of the test's own, with moves and opened documents
// recorded instead of started; as the program's launcher does, a task that comes without
// parameters gets no move.
class MainWindowTest : public ::testing::Test {
  protected:
    void WriteConfig(const std::string& content) const {
        WriteFile(folder_ / "Config.ini", content);
    }
    // The desktop as the window sees it: questions answered with `answer_` and kept in
    // `questions_`, a tray where `trayAvailable_` says so, login starts in a folder of the
    // test's own.
    MainWindowDesktop Desktop() {
        return {[this](QWidget&, const QString& question, const QString&, const QString&) {
                    questions_.push_back(question.toStdString());
                    return answer_;
                },
                [this] { return trayAvailable_; }, TestLoginStart()};
    }
    // Login starts of the test's own: an autostart folder in a temporary folder, or a
    // registry key of its own beside Windows' Run key.
    LoginStart TestLoginStart() const {
#ifdef _WIN32
        return LoginStart(QStringLiteral("HKEY_CURRENT_USER\\Software\\Tavrel tests\\") +
                          QString::fromStdU16String(autostart_.path().filename().u16string()));
#else
        return LoginStart(QString::fromStdU16String((autostart_ / "autostart").u16string()));
#endif
    }
    // Creates and shows the window, as start-up does once the settings are in place.
    TFrmMain& ShowWindow() {
        window_ = std::make_unique<TFrmMain>(
            [this](const TaskLaunch& launch) {
                if (!launch.parameters) {
                    return false;
                }
                moves_.push_back(*launch.parameters);
                return true;
            },
            [this](const std::string& target) { opened_.push_back(target); }, Desktop());
        window_->show();
        QApplication::processEvents();
        return *window_;
    }
    template <typename Control>
    Control& Find(const char* name) const {
        auto* control = window_->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    QTableWidget& Grid() const {
        return Find<QTableWidget>("sgTask");
    }
    // The grid's rows as text, as a user reads them.
    std::vector<std::vector<std::string>> GridRows() const {
        std::vector<std::vector<std::string>> rows;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < Grid().columnCount(); ++column) {
                const QTableWidgetItem* cell = Grid().item(row, column);
                cells.push_back(cell == nullptr ? "" : cell->text().toStdString());
            }
            rows.push_back(cells);
        }
        return rows;
    }
    // The slot numbers before the rows.
    std::vector<std::string> SlotNumbers() const {
        std::vector<std::string> numbers;
        for (int row = 0; row < Grid().rowCount(); ++row) {
            numbers.push_back(
                Grid().model()->headerData(row, Qt::Vertical).toString().toStdString());
        }
        return numbers;
    }

    TemporaryFolder folder_;
    CurrentDirectoryScope inFolder_{folder_.path()};
    TemporaryFolder autostart_;
    std::vector<std::string> questions_;
    bool answer_ = true;
    bool trayAvailable_ = false;
    std::vector<std::string> moves_;
    std::vector<std::string> opened_;
    std::unique_ptr<TFrmMain> window_;
};

}  // namespace tavrel::testing
