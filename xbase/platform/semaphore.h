#pragma once

// One thread's go-ahead to another. libstdc++ 12 builds std::binary_semaphore on its atomic
// wait, which loses wake-ups where the system has no futex (mingw-w64: a thread team hangs
// within a few runs); a mutex and a condition variable serve there instead.
#ifdef _WIN32
#include <condition_variable>
#include <mutex>

namespace xbase::platform {

class BinarySemaphore {
public:
    explicit BinarySemaphore(int initial) : available_(initial > 0) {}
    void acquire() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return available_; });
        available_ = false;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            available_ = true;
        }
        changed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool available_;
};

}  // namespace xbase::platform
#else
#include <semaphore>

namespace xbase::platform {
using BinarySemaphore = std::binary_semaphore;
}  // namespace xbase::platform
#endif
