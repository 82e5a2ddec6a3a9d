#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tavrel::testing {
namespace {

// The movers a test starts keep their journals in a state folder of the test program's own
// (and others' beside it: StateHomeOf), never in the home folder of whoever runs the tests,
// and a test that looks for journals left behind finds only its own.
class StateFolders : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrel-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        chmod(base_.c_str(), 0755);
        const std::filesystem::path own = base_ / std::to_string(geteuid());
        std::filesystem::create_directory(own);
        chmod(own.c_str(), 0700);
        setenv("XDG_STATE_HOME", own.c_str(), 1);
    }

    void TearDown() override {
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

  private:
    std::filesystem::path base_;
};

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new StateFolders);

}  // namespace
}  // namespace tavrel::testing
