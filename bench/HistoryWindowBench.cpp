// Opening the History window on a full history (the limit of one file, about 7,000
// lines, plus as much again in the older file): reading both files, and the table shown.
#include <QApplication>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "HistoryFile.h"
#include "HistoryFrm.h"
#include "SettingsFolder.h"

namespace {

namespace fs = std::filesystem;

void FillHistory() {
    std::vector<tavrel::HistoryEvent> events;
    for (int i = 0; i < 200; ++i) {
        events.push_back({tavrel::HistoryTimeNow(), 1 + i % 20, "*.MP4", "/home/ana/Camera",
                          "/media/archive/Videos", "clip " + std::to_string(100000 + i) + ".MP4",
                          i % 7 == 0 ? tavrel::Outcome::Stayed : tavrel::Outcome::Moved,
                          i % 7 == 0 ? "a file of this name is already in the target folder; it "
                                       "stays in the source folder."
                                     : ""});
    }
    // Until the older file exists and the current one is all but full.
    while (!fs::exists(tavrel::OlderHistoryFileName) ||
           fs::file_size(tavrel::HistoryFileName) + 40000 < tavrel::HistoryLimitBytes) {
        tavrel::AppendHistory(events);
    }
}

void BM_OpenHistoryWindowOnAFullHistory(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "tavrel-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    FillHistory();
    state.counters["events"] = static_cast<double>(tavrel::ReadHistory().size());
    tavrel::THistoryFrm window({[] { return std::string("English"); },
                                [] { return std::vector<tavrel::SlottedTask>(); }, nullptr,
                                [] { return std::string(); }});
    for (auto _ : state) {
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        state.PauseTiming();
        window.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}
BENCHMARK(BM_OpenHistoryWindowOnAFullHistory)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
