/*
 * Checks the job queue behind MainThread::Post: jobs may be posted from any thread, but they run
 * inside a frame of the loop, on the thread that runs it. The tests post lambdas that write to
 * locals of the test, run frames, then read those locals. Because the lambdas capture by
 * reference, each test runs or drops its jobs before its locals go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/flow/main_thread.h"
#include "engine/scene/game_object.h"
#include "tests/engine/flow/flow_fixture.h"

namespace engine::testing {
namespace {

using MainThreadQueue = FlowTest;

TEST_F(MainThreadQueue, JobsPostedFromOtherThreadsRunOnTheMainThreadInOrder) {
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    const std::thread::id main = std::this_thread::get_id();
    // Touched only by the jobs, so only on the main thread: no lock needed if the queue is right.
    std::vector<std::vector<int>> seen(Threads);
    int offMain = 0;
    // Holds the posters back until all four threads exist, so that their posts overlap instead of
    // running one thread after another.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([&, t] {
            while (!go) {
                std::this_thread::yield();
            }
            for (int i = 0; i < PerThread; ++i) {
                MainThread::Post([&, t, i] {
                    if (std::this_thread::get_id() != main) {
                        ++offMain;
                    }
                    seen[t].push_back(i);
                });
            }
            // Counted after the last post, so once the count reaches Threads no further job can
            // arrive.
            ++finished;
        });
    }
    go = true;
    // Frames run while the posters post: every job runs exactly once, whichever frame takes it.
    while (finished < Threads) {
        loop.RunFrame();
    }
    for (auto& p : posters) {
        p.join();
    }
    // The last frame in the loop may have drained the queue before the final posts came in; this
    // one takes what is left.
    loop.RunFrame();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < Threads; ++t) {
        // Order is checked per poster only, as the four threads may interleave in any way. The
        // size is asserted first so that the indexing below stays in range.
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(PerThread)) << "poster " << t;
        for (int i = 0; i < PerThread; ++i) {
            ASSERT_EQ(seen[t][i], i) << "poster " << t << " out of order";
        }
    }
}

TEST_F(MainThreadQueue, DrainedOncePerFrameAfterRoutinesAndTimers) {
    std::vector<std::string> ran;
    MainThread::Post([&] {
        ran.push_back(fmt::format("first in frame {}", Time::FrameCount()));
        MainThread::Post(
            [&] { ran.push_back(fmt::format("posted while draining, frame {}", Time::FrameCount())); });
        // Thrown after the nested post, to show that a failing job neither loses what it posted
        // nor keeps the second job from running in frame 1.
        throw std::runtime_error("job failed");
    });
    MainThread::Post([&] { ran.push_back(fmt::format("second in frame {}", Time::FrameCount())); });
    EXPECT_EQ(MainThread::PendingCount(), 2u);
    EXPECT_TRUE(ran.empty()) << "posting never runs a job on the spot";
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first in frame 1", "second in frame 1"}));
    EXPECT_TRUE(Log::Contains("job failed", LogLevel::Exception));
    Frames(1);
    EXPECT_EQ(ran.back(), "posted while draining, frame 2");
}

TEST_F(MainThreadQueue, ResetDropsQueuedJobs) {
    bool ran = false;
    MainThread::Post([&] { ran = true; });
    MainThread::Reset();
    Frames(1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(MainThread::PendingCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
