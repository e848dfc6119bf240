#pragma once
// The tests' main thread: the worker's posted steps run when a test drains
// the queue, and beat intervals of a resting adult to feed the worker.
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace Vaskel::Testing {

// Routes posted functors to the main-thread queue the test drains.
inline void OpenMainThreadQueue()
{
    Os::MainThreadQueue::Instance().Open();
    Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
}

// Runs the main thread's posted steps until the condition holds (fails the
// test after two minutes).
inline void DrainUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker did not get there";
        Os::MainThreadQueue::Instance().WaitForMessage(std::chrono::milliseconds(200));
        Os::FunctorMgr::Instance().ExecutePosted();
    }
}

// `beats` intervals around `interval` ms; 40 are too short to analyse.
inline std::vector<double> RestingIntervals(int beats, double interval = 800.0)
{
    std::vector<double> intervals;
    for (int i = 0; i < beats; ++i)
        intervals.push_back(interval + 40.0 * std::sin(i * 0.7));
    return intervals;
}

} // namespace Vaskel::Testing
