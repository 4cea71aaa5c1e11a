#include "xbase/thread_team.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace xbase {

namespace {

// The scheduler may queue a thread woken by a busy one behind it, on the same processor, until
// the next balancing tick: 1.5 to 3.5 ms on a two-processor virtual machine, against 0.1 to 0.4 ms
// on a processor of its own. The caller goes on working as soon as it wakes its helpers, so each
// helper is kept to the processors the caller is not on (when there are any).
void keepOffCallersProcessor(std::thread& helper) {
#if defined(__linux__)
    cpu_set_t allowed;
    const int current = sched_getcpu();
    if (current < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    CPU_CLR(current, &allowed);
    if (CPU_COUNT(&allowed) > 0) pthread_setaffinity_np(helper.native_handle(), sizeof allowed, &allowed);
#else
    (void)helper;
#endif
}

}  // namespace

ThreadTeam::ThreadTeam(int size) {
    for (int i = 1; i < size; ++i) helpers_.push_back(std::make_unique<Helper>());
    try {
        for (size_t i = 0; i < helpers_.size(); ++i) {
            helpers_[i]->thread = std::thread([this, i] { serve(static_cast<int>(i) + 1); });
            keepOffCallersProcessor(helpers_[i]->thread);
        }
    } catch (...) {
        stop();
        throw;
    }
}

ThreadTeam::~ThreadTeam() { stop(); }

void ThreadTeam::stop() {
    task_ = nullptr;
    for (auto& h : helpers_) {
        if (!h->thread.joinable()) continue;
        h->start.release();
        h->thread.join();
    }
}

void ThreadTeam::serve(int member) {
    Helper& self = *helpers_[member - 1];
    while (true) {
        self.start.acquire();
        if (task_ == nullptr) return;
        try {
            (*task_)(member);
        } catch (...) {
            self.failure = std::current_exception();
        }
        self.done.release();
    }
}

void ThreadTeam::run(const std::function<void(int)>& task) {
    task_ = &task;
    for (auto& h : helpers_) h->start.release();
    std::exception_ptr failure;
    try {
        task(0);
    } catch (...) {
        failure = std::current_exception();
    }
    for (auto& h : helpers_) {
        h->done.acquire();
        if (!failure && h->failure) failure = h->failure;
        h->failure = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace xbase
