/*
 * Linux side of processes.h, built on getpid, kill, gethostname, /proc/self/exe, execv,
 * posix_spawn and waitpid. A ChildProcess is reaped once: wait stores its status, and kill sends
 * SIGKILL and then waits, so the destructor reaps the child.
 */
#include "xbase/platform/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "xbase/error.h"

extern char** environ;

namespace xbase::platform {

int currentProcessId() { return int(::getpid()); }

// ESRCH: no such process. EPERM means one lives under another user.
bool processIsGone(int id) { return id > 0 && ::kill(pid_t(id), 0) != 0 && errno == ESRCH; }

std::string machineName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

std::string executablePath() {
    std::error_code ignored;
    // A failed read of the link gives an empty string.
    return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

void runInstead(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // execv returns only when it has failed.
    systemFailure("Não foi possível executar", program, errno);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The program's own path goes first as argv[0], since arguments leave it out. No file actions
    // are given, so the child inherits this process's standard streams.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error code instead of setting errno.
    if (err != 0) systemFailure("Não foi possível executar", program, err);
    id_ = int(pid);
}

ChildProcess::~ChildProcess() { kill(); }

int ChildProcess::wait() {
    if (ended_) return status_;
    int status = 0;
    while (::waitpid(pid_t(id_), &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    // A child ended by a signal, as by kill, gives -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
}

void ChildProcess::kill() {
    if (ended_) return;
    ::kill(pid_t(id_), SIGKILL);
    wait();
}

}  // namespace xbase::platform
