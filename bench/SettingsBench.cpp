// The settings store against its I/O floor: the same number of plain open-read-close
// cycles of the same file. Every access opens the file afresh by design, so the floor is
// what the parsing and the atomic saves are measured against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "IniHelper.h"

namespace {

std::string SlotsFile(int occupied) {
    std::string content = "[Interval]\nHour=00\nMinute=10\nSecond=00\n";
    for (int slot = 1; slot <= occupied; ++slot) {
        content += "[Task" + std::to_string(slot) +
                   "]\nFileType=*.MP4\nFrom=/home/user/Videos/Camera\nTo=/mnt/archive/videos\n";
    }
    return content;
}

// A settings folder of its own, made the current directory while a benchmark runs.
class SettingsFolder {
  public:
    explicit SettingsFolder(const std::string& content) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-bench-XXXXXX");
        folder_ = ::mkdtemp(pattern.data());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        Write(content);
    }
    ~SettingsFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    void Write(const std::string& content) const {
        std::ofstream(folder_ / tavrel::ConfigFileName, std::ios::trunc) << content;
    }

  private:
    std::filesystem::path folder_, previous_;
};

void OpenReadClose(int cycles) {
    char buffer[65536];
    for (int i = 0; i < cycles; ++i) {
        const int fd = ::open(tavrel::ConfigFileName, O_RDONLY | O_CLOEXEC);
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
}

// LoadTasks reads three keys of each of the twenty slots.
void BM_LoadTasksFull(benchmark::State& state) {
    SettingsFolder folder(SlotsFile(tavrel::MaxTaskSlots));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrel::LoadTasks());
    }
}
BENCHMARK(BM_LoadTasksFull);

void BM_LoadTasksFloor(benchmark::State& state) {
    SettingsFolder folder(SlotsFile(tavrel::MaxTaskSlots));
    for (auto _ : state) {
        OpenReadClose(3 * tavrel::MaxTaskSlots);
    }
}
BENCHMARK(BM_LoadTasksFloor);

// AddTask into slot 20 reads the file once, under the save's lock, to find the free slot
// and saves three values.
void BM_AddTaskSlot20(benchmark::State& state) {
    const std::string before = SlotsFile(tavrel::MaxTaskSlots - 1);
    SettingsFolder folder(before);
    for (auto _ : state) {
        state.PauseTiming();
        folder.Write(before);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tavrel::AddTask("*.MOV", "/in", "/out"));
    }
}
BENCHMARK(BM_AddTaskSlot20)->Unit(benchmark::kMillisecond);

void BM_AddTaskSlot20Floor(benchmark::State& state) {
    SettingsFolder folder(SlotsFile(tavrel::MaxTaskSlots - 1));
    for (auto _ : state) {
        OpenReadClose(tavrel::MaxTaskSlots + 3);
    }
}
BENCHMARK(BM_AddTaskSlot20Floor);

// ClearAllTasks saves sixty values, each one an atomic replacement of the file.
void BM_ClearAllTasks(benchmark::State& state) {
    SettingsFolder folder(SlotsFile(tavrel::MaxTaskSlots));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavrel::ClearAllTasks());
    }
}
BENCHMARK(BM_ClearAllTasks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_ClearAllTasksFloor(benchmark::State& state) {
    SettingsFolder folder(SlotsFile(tavrel::MaxTaskSlots));
    for (auto _ : state) {
        OpenReadClose(3 * tavrel::MaxTaskSlots);
    }
}
BENCHMARK(BM_ClearAllTasksFloor);

}  // namespace

BENCHMARK_MAIN();
