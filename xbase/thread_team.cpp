#include "xbase/thread_team.h"

namespace xbase {

ThreadTeam::ThreadTeam(int size) {
    for (int i = 1; i < size; ++i) helpers_.push_back(std::make_unique<Helper>());
    try {
        for (size_t i = 0; i < helpers_.size(); ++i)
            helpers_[i]->thread = std::thread([this, i] { serve(static_cast<int>(i) + 1); });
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
