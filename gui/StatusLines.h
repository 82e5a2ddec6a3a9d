#pragma once

#include <QString>
#include <QWidget>

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "PassTally.h"
#include "StampedMessage.h"

class QLabel;

namespace tavrel {

// The main window's status lines: when the next pass runs, how the last one went (a click
// on it opens History), and, in red, a note: the last change's failure, else that
// Config.ini holds other tasks than the grid. Each line is worded in the language in force.
class StatusLines : public QWidget {
    Q_OBJECT

  public:
    // `language` tells the language in force whenever a line is worded.
    explicit StatusLines(std::function<std::string()> language, QWidget* parent = nullptr);

    // Words every line anew, after the language changed.
    void Retranslate();

    // The next pass, `seconds` from now by the countdown, or none when the countdown holds no
    // time; while `paused`, that no pass runs.
    void ShowNextPass(std::optional<int> seconds, bool paused);
    // The next showing takes the next pass's time afresh instead of keeping it steady.
    void ForgetNextPass();
    // A pass ended now: its counts, stamped with the time.
    void ShowLastPass(const PassTally& tally);
    // The last change's failure, shown until the next change; empty text when it went well.
    void ShowNote(const QString& text);
    // Whether Config.ini holds other tasks than the grid.
    void ShowTasksDiffer(bool differ);

    QString NextPassText() const;
    QString LastPassText() const;

  signals:
    // The last pass's line was clicked: the History window tells file by file what it did.
    void HistoryWanted();
    // The next or the last pass's line says something else now.
    void PassLinesChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void WriteNextPass(std::time_t now);
    void WriteLastPass();
    void WriteNote();
    QString Message(MessageText message) const;

    std::function<std::string()> language_;
    QLabel* nextPass_ = nullptr;
    QLabel* lastPass_ = nullptr;
    QLabel* note_ = nullptr;
    std::time_t nextPassAt_ = 0;
    std::time_t shownNextPass_ = 0;  // what the next pass's line says: its time, or a state
    std::optional<PassTally> lastPassTally_;
    std::string lastPassTime_;
    QString noteText_;
    bool tasksDiffer_ = false;
};

}  // namespace tavrel
