#pragma once
#include <string>
#include <vector>

// Processes: this one, others by number, and programs started from here.
namespace xbase::platform {

int currentProcessId();
// True only when no process of that number runs on this machine (one of another user counts as
// running).
bool processIsGone(int id);
// This machine's name, as other machines on the network know it.
std::string machineName();
// The running program's own file.
std::string executablePath();

// A program started with `arguments` (without its own name), running beside this process.
class ChildProcess {
public:
    // Throws Error naming the program when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    // Ends the program if it still runs, and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int id() const { return id_; }
    // Waits for the end; its exit status, or -1 when it was killed.
    int wait();
    // Ends it at once, as a crash or the task manager would: nothing of it runs any more.
    void kill();

private:
    int id_ = 0;
    void* handle_ = nullptr;  // Windows: the process handle
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace xbase::platform
