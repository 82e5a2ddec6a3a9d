// Twenty RunCommand calls, the move pass of a full task table: the time until all have
// returned. The countdown ticks once a second, so this must stay far below that. The
// same pass through the recorder, which starts reporting movers and writes the history
// once they ended, must cost the tick no more.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PassRecorder.h"
#include "ShellHelper.h"

namespace {

namespace fs = std::filesystem;
constexpr int Calls = 20;

// Gives each started move one file, so every interpreter does real work.
void PrepareFiles(const fs::path& from) {
    for (int i = 0; i < Calls; ++i) {
        std::ofstream(from / ("clip " + std::to_string(i) + ".mp4")) << "clip";
    }
}

void WaitUntilMoved(const fs::path& to) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::distance(fs::directory_iterator(to), fs::directory_iterator()) < Calls &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fs::remove_all(to);
    fs::create_directory(to);
}

void BM_TwentyRunCommandCalls(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "tavrel-bench-XXXXXX").string();
    const fs::path root = mkdtemp(folder.data());
    const fs::path from = root / "from";
    const fs::path to = root / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    // The interpreters' one-line reports would drown the figures.
    const int savedOutput = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    for (auto _ : state) {
        state.PauseTiming();
        PrepareFiles(from);
        state.ResumeTiming();
        for (int i = 0; i < Calls; ++i) {
            tavrel::RunCommand("cmd.exe /c Move \"" + from.string() + "/clip " + std::to_string(i) +
                                   ".mp4\" \"" + to.string() + "\"",
                               tavrel::SW_SHOWNORMAL);
        }
        state.PauseTiming();
        WaitUntilMoved(to);
        state.ResumeTiming();
    }
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    close(devNull);
    fs::remove_all(root);
}
BENCHMARK(BM_TwentyRunCommandCalls)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_TwentyRecordedMoves(benchmark::State& state) {
    std::string folder = (fs::temp_directory_path() / "tavrel-bench-XXXXXX").string();
    const fs::path root = mkdtemp(folder.data());
    const fs::path from = root / "from";
    const fs::path to = root / "to";
    fs::create_directory(from);
    fs::create_directory(to);
    const fs::path previous = fs::current_path();
    fs::current_path(root);  // the history goes beside the settings, here
    std::vector<tavrel::Task> tasks;
    for (int i = 0; i < Calls; ++i) {
        tasks.push_back({"clip " + std::to_string(i) + ".mp4", from.string(), to.string()});
    }
    tavrel::PassRecorder recorder(tavrel::RunReportingCommand, [](int) {});
    const int savedOutput = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    for (auto _ : state) {
        state.PauseTiming();
        PrepareFiles(from);
        state.ResumeTiming();
        for (int i = 0; i < Calls; ++i) {
            recorder.Launch({i + 1, tasks[i], tavrel::MoveParameters(tasks[i]),
                             tavrel::SW_SHOWNORMAL, i, Calls});
        }
        state.PauseTiming();
        WaitUntilMoved(to);
        state.ResumeTiming();
    }
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    close(devNull);
    fs::current_path(previous);
    fs::remove_all(root);
}
BENCHMARK(BM_TwentyRecordedMoves)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
