// The watch over a window program's last step: a teardown that hangs still ends the process,
// with the code the program was leaving with; one that finishes is left alone.

#include "ui/teardown_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto kGrace = 100ms;

TEST(TeardownWatchDeathTest, EndsAHangingTeardownWithTheProgramsExitCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ui::TeardownWatch watch(kGrace);
            watch.leaving(7);
            std::this_thread::sleep_for(50 * kGrace);  // the teardown that never finishes
            std::_Exit(0);
        },
        testing::ExitedWithCode(7), "");
}

TEST(TeardownWatchDeathTest, LeavesAFinishedTeardownAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                ui::TeardownWatch watch(kGrace);
                watch.leaving(7);
            }
            std::this_thread::sleep_for(5 * kGrace);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
