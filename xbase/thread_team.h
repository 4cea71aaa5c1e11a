#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "xbase/platform/semaphore.h"

namespace xbase {

// A fixed number of threads, started once and handed one task after another. Starting a thread
// costs up to milliseconds on a virtual machine, as much as some of the steps it would run. The
// helpers keep off the processor the team was made on, where they would wait behind the caller.
class ThreadTeam {
public:
    // The calling thread and size - 1 helpers, started here.
    explicit ThreadTeam(int size);
    ~ThreadTeam();
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    // Runs task(0) on the calling thread and task(1) .. task(size - 1) on the helpers; returns
    // when all have ended, rethrowing the first failure.
    void run(const std::function<void(int)>& task);

private:
    struct Helper {
        platform::BinarySemaphore start{0};
        platform::BinarySemaphore done{0};
        std::exception_ptr failure;
        std::thread thread;
    };
    void serve(int member);
    void stop();

    const std::function<void(int)>* task_ = nullptr;  // null: the helpers end
    std::vector<std::unique_ptr<Helper>> helpers_;
};

}  // namespace xbase
