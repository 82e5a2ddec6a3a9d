// Twenty movers started, the move pass of a full task table: the time until all starts have
// returned. The countdown ticks once a second, so this must stay far below that. The same
// pass through the recorder, which writes the history once the movers ended, must cost the
// tick no more.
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

// A source and a target folder of their own, made the current folder, with standard
// output silenced: the interpreters' reports and the recorded lines would drown the
// figures.
class MoveFolders {
  public:
    MoveFolders() {
        fs::create_directory(from);
        fs::create_directory(to);
        fs::current_path(root_);
        dup2(devNull_, STDOUT_FILENO);
    }
    ~MoveFolders() {
        dup2(savedOutput_, STDOUT_FILENO);
        close(savedOutput_);
        close(devNull_);
        fs::current_path(previous_);
        fs::remove_all(root_);
    }

    // Runs `pass` (twenty moves, each of one file) once per iteration, timing only it.
    template <typename Pass>
    void Measure(benchmark::State& state, Pass pass) const {
        for (auto _ : state) {
            state.PauseTiming();
            PrepareFiles(from);
            state.ResumeTiming();
            pass();
            state.PauseTiming();
            WaitUntilMoved(to);
            state.ResumeTiming();
        }
    }

  private:
    static fs::path MakeRoot() {
        std::string pattern = (fs::temp_directory_path() / "tavrel-bench-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    fs::path root_ = MakeRoot();
    fs::path previous_ = fs::current_path();
    int savedOutput_ = dup(STDOUT_FILENO);
    int devNull_ = open("/dev/null", O_WRONLY | O_CLOEXEC);

  public:
    const fs::path from = root_ / "from";
    const fs::path to = root_ / "to";
};

void BM_TwentyMoverStarts(benchmark::State& state) {
    const MoveFolders folders;
    folders.Measure(state, [&] {
        for (int i = 0; i < Calls; ++i) {
            tavrel::RunReportingCommand("cmd.exe /c Move \"" + folders.from.string() + "/clip " +
                                            std::to_string(i) + ".mp4\" \"" + folders.to.string() +
                                            "\"",
                                        tavrel::MoveMode::Move, [](tavrel::MoveEnd) {});
        }
    });
}
BENCHMARK(BM_TwentyMoverStarts)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_TwentyRecordedMoves(benchmark::State& state) {
    const MoveFolders folders;  // the history goes beside the settings: there
    std::vector<tavrel::Task> tasks;
    for (int i = 0; i < Calls; ++i) {
        tasks.push_back(
            {"clip " + std::to_string(i) + ".mp4", folders.from.string(), folders.to.string()});
    }
    tavrel::PassRecorder recorder(tavrel::RunReportingCommand, [](const tavrel::PassTally&) {});
    folders.Measure(state, [&] {
        for (int i = 0; i < Calls; ++i) {
            recorder.Launch({i + 1, tasks[i], tavrel::MoveParameters(tasks[i]), i, Calls});
        }
    });
}
BENCHMARK(BM_TwentyRecordedMoves)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
