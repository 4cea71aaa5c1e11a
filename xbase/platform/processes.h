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
// The program's arguments in UTF-8: main()'s on Linux; on Windows, where main() gets them in the
// system's code page, read again from the wide command line.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Runs `program` with `arguments` (the first being the name it is given) in this process's place:
// Linux replaces the process; Windows, which cannot, runs it as a child that shares this
// process's console and standard handles, and exits with its status. Returns only by throwing
// Error, naming the program, when it cannot be run.
[[noreturn]] void runInstead(const std::string& program, const std::vector<std::string>& arguments);

// A program started with `arguments` (without its own name), running beside this process, on
// this process's standard input, output and error.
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
