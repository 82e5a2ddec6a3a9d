// The one-second tick must never make the countdown slip: a tick that is not at zero
// touches no file, and a move pass only builds strings and hands them to the launcher.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Countdown.h"
#include "TaskTable.h"

namespace {

void BM_TickNotAtZero(benchmark::State& state) {
    const std::function<tavrel::Interval()> readInterval = [] {
        return tavrel::Interval{"00", "10", "00"};
    };
    std::string shown = "48:00:00";
    for (auto _ : state) {
        tavrel::CountdownTick tick = tavrel::TickCountdown(shown, readInterval);
        benchmark::DoNotOptimize(tick);
        // The result feeds the next tick, but 00:00:01 is swapped for 48:00:00 first, so the
        // countdown never goes in at its last second or at zero. The move must follow
        // DoNotOptimize, since it may empty tick.text.
        shown = tick.text == "00:00:01" ? "48:00:00" : std::move(tick.text);
    }
}
BENCHMARK(BM_TickNotAtZero);

void BM_MovePassOfTwentyTasks(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-bench-XXXXXX");
    // mkdtemp writes the unique name over the X characters in place, so it needs the writable
    // buffer of a string.
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream config(tavrel::ConfigFileName);
    for (int slot = 1; slot <= tavrel::MaxTaskSlots; ++slot) {
        config << "[Task" << slot << "]\nFileType=*.MP4\nFrom=/home/user/Videos/Camera " << slot
               << "\nTo=/mnt/archive/videos\n";
    }
    // Flushes the buffered tasks to disk before Load reads them.
    config.close();

    std::size_t launched = 0;
    tavrel::TaskTable table([&](const tavrel::TaskLaunch& launch) {
        // Summing the lengths gives the built strings a visible use; nothing is started here.
        launched += launch.parameters ? launch.parameters->size() : 0;
        return launch.parameters.has_value();
    });
    table.Load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.RunMovePass());
    }
    benchmark::DoNotOptimize(launched);
    // The process must leave the folder before it is removed, or its current directory would no
    // longer exist.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MovePassOfTwentyTasks);

}  // namespace

BENCHMARK_MAIN();
