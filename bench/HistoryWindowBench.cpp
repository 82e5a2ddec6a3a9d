// The History window on a full history (the limit of one file, several thousand lines, plus
// as much again in the older file): opening it (reading both files, and the table shown),
// and one pass's events arriving while it is open (added, sorted in, and painted).
#include <QApplication>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "HistoryFile.h"
#include "HistoryFrm.h"
#include "SettingsFolder.h"

namespace {

namespace fs = std::filesystem;

// One pass of 20 tasks: mostly moves, some files kept and some waiting.
std::vector<tavrel::HistoryEvent> OnePass(int pass) {
    std::vector<tavrel::HistoryEvent> events;
    for (int i = 0; i < 20; ++i) {
        tavrel::HistoryEvent event{tavrel::HistoryTimeNow(),
                                   1 + i,
                                   "*.MP4",
                                   "/home/ana/Camera",
                                   "/media/archive/Videos",
                                   "clip " + std::to_string(100000 + pass * 20 + i) + ".MP4",
                                   tavrel::Outcome::Moved,
                                   ""};
        if (i % 7 == 0) {
            event.outcome = tavrel::Outcome::Stayed;
            event.reason =
                "a file of this name is already in the target folder; it stays in the source "
                "folder.";
            event.key = {"TargetExists", ""};
        } else if (i % 9 == 0) {
            event.outcome = tavrel::Outcome::Waiting;
            event.reason = "another program has it open; it stays in the source folder.";
            event.key = {"InUse", ""};
        } else {
            event.stamp = tavrel::FileStamp{1 << 30, 1765792446, 123456789, std::nullopt};
        }
        events.push_back(std::move(event));
    }
    return events;
}

void FillHistory() {
    std::vector<tavrel::HistoryEvent> events;
    for (int pass = 0; pass < 10; ++pass) {
        const std::vector<tavrel::HistoryEvent> more = OnePass(pass);
        events.insert(events.end(), more.begin(), more.end());
    }
    // Until the older file exists and the current one is all but full.
    while (!fs::exists(tavrel::OlderHistoryFileName) ||
           fs::file_size(tavrel::HistoryFileName) + 40000 < tavrel::HistoryLimitBytes) {
        tavrel::AppendHistory(events);
    }
}

// A window in a folder holding a full history, for as long as it lives.
class FullHistory {
  public:
    FullHistory() {
        std::string pattern = (fs::temp_directory_path() / "tavrel-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        fs::current_path(folder_);
        FillHistory();
    }
    ~FullHistory() {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    tavrel::THistoryFrm window{
        {[] { return std::string("English"); }, [] { return std::vector<tavrel::SlottedTask>(); },
         nullptr, [] { return std::string(); }, [] { return std::uint64_t{0}; }, nullptr, nullptr}};

  private:
    fs::path previous_ = fs::current_path();
    fs::path folder_;
};

void BM_OpenHistoryWindowOnAFullHistory(benchmark::State& state) {
    FullHistory history;
    state.counters["events"] = static_cast<double>(tavrel::ReadHistory().size());
    for (auto _ : state) {
        history.window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(history.window.grab());
        state.PauseTiming();
        history.window.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHistoryWindowOnAFullHistory)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OnePassArrivesInTheOpenWindow(benchmark::State& state) {
    FullHistory history;
    history.window.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(history.window.grab());
    std::uint64_t number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tavrel::HistoryEvent> pass = OnePass(static_cast<int>(number));
        state.ResumeTiming();
        history.window.EventsRecorded(std::move(pass), ++number);
        QApplication::processEvents();
        benchmark::DoNotOptimize(history.window.grab());
    }
}
BENCHMARK(BM_OnePassArrivesInTheOpenWindow)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
