/*
 * Tests xbase::ThreadTeam, whose run calls one task on every member with the member's index. The
 * first test checks that member 0 runs on the calling thread and that each member keeps its thread
 * from one run to the next. The second checks that a failure on any member is rethrown by run only
 * after every member ended, and that the team still runs afterwards.
 */
#include "xbase/thread_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using xbase::ThreadTeam;

TEST(ThreadTeam, EveryMemberRunsEachTaskOnItsOwnThreadTheSameThreadsEachTime) {
    ThreadTeam team(3);
    // One thread id per member and round.
    std::thread::id seen[3][2];
    for (int round = 0; round < 2; ++round)
        team.run([&](int member) { seen[member][round] = std::this_thread::get_id(); });
    EXPECT_EQ(seen[0][0], std::this_thread::get_id());
    for (int m = 0; m < 3; ++m) EXPECT_EQ(seen[m][0], seen[m][1]) << "member " << m;
    // Only neighbouring members are compared; members 0 and 2 are not.
    EXPECT_NE(seen[1][0], seen[0][0]);
    EXPECT_NE(seen[2][0], seen[1][0]);
}

TEST(ThreadTeam, AFailureComesBackOnceEveryMemberEndedAndTheTeamGoesOn) {
    ThreadTeam team(2);
    std::atomic<bool> helperEnded{false};
    // The caller fails at once; the run must still wait for the slow helper.
    EXPECT_THROW(team.run([&](int member) {
                     if (member == 0) throw std::runtime_error("caller");
                     std::this_thread::sleep_for(std::chrono::milliseconds(50));
                     helperEnded = true;
                 }),
                 std::runtime_error);
    // The helper slept 50 ms after member 0 threw, so this holds only if run waited for it.
    EXPECT_TRUE(helperEnded);

    try {
        team.run([](int member) {
            if (member == 1) throw std::invalid_argument("helper");
        });
        FAIL() << "the helper's failure was lost";
    } catch (const std::invalid_argument& e) {
        // The exception thrown on a helper thread reaches the caller with its type and message.
        EXPECT_STREQ(e.what(), "helper");
    }

    int runs = 0;
    team.run([&](int member) {
        if (member == 0) ++runs;
    });
    // Only member 0 counts, so one run gives 1.
    EXPECT_EQ(runs, 1);
}
