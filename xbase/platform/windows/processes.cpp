/*
 * Starts and watches processes on Windows: this process's id, machine name, executable path and
 * UTF-8 arguments, whether another process id still runs, and child processes. ChildProcess builds
 * one command line from the program and its arguments, quoting each so the child's C runtime
 * splits it back into the same list. It starts the child with this process's standard handles.
 * wait() stores the exit status once; the destructor ends a child still running before closing its
 * handle, which runInstead relies on.
 */
#include "xbase/platform/processes.h"

#include <cstdlib>

#include "xbase/error.h"
#include "xbase/platform/windows/win32.h"

#include <shellapi.h>  // after windows.h, which win32.h brings

namespace xbase::platform {

namespace {

// One argument as the C runtime of the program started splits its command line again: quoted,
// with the backslashes before a quote doubled.
void appendQuoted(std::wstring& line, const std::wstring& argument) {
    line += L'"';
    // Backslashes are only counted here, since whether they stay single depends on what follows
    // them.
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1: n pairs for the literal ones and one to
        // escape the quote. Example: a\"b becomes "a\\\"b".
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

HANDLE inheritable(HANDLE h) {
    // A missing standard handle is passed on unchanged; any other is marked inheritable so
    // CreateProcessW, with bInheritHandles TRUE, hands it to the child.
    if (h != nullptr && h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

}  // namespace

int currentProcessId() { return int(GetCurrentProcessId()); }

bool processIsGone(int id) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(id));
    // Only an id naming no process fails with ERROR_INVALID_PARAMETER; any other failure counts as
    // running.
    if (h == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // access denied: it runs
    // A process that ended is kept while someone holds a handle to it.
    const bool ended = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
}

std::string machineName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(name, &size);
    return win32::utf8(name);
}

std::string executablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        // GetModuleFileNameW returns the full buffer size when it truncated, so only a smaller
        // count means the whole path fit; otherwise the buffer doubles and the call repeats.
        if (n < path.size()) return win32::utf8(path.c_str());
        path.resize(path.size() * 2);
    }
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    // The arguments are taken again from the UTF-16 command line; the runtime's argv is used only
    // when CommandLineToArgvW fails.
    wchar_t** wideArguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wideArguments == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(win32::utf8(wideArguments[i]));
    LocalFree(wideArguments);
    return arguments;
}

void runInstead(const std::string& program, const std::vector<std::string>& arguments) {
    int status = 0;
    {
        // arguments[0] is taken as this program's own name and dropped, since ChildProcess puts
        // program first itself.
        ChildProcess child(program, std::vector<std::string>(arguments.begin() + (arguments.empty() ? 0 : 1),
                                                             arguments.end()));
        status = child.wait();
    }
    // std::exit runs no destructors of automatic objects, so the inner block waits for the child
    // and closes its handle first.
    std::exit(status);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    const std::wstring file = win32::wide(program);
    std::wstring line;
    appendQuoted(line, file);
    for (const std::string& a : arguments) {
        line += L' ';
        appendQuoted(line, win32::wide(a));
    }
    // Standard handles a child inherits only when asked to, unlike descriptors 0 to 2 on Linux.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(GetStdHandle(STD_INPUT_HANDLE));
    startup.hStdOutput = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    startup.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION started{};
    // line.data() is passed because CreateProcessW may write into the command line buffer.
    if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        systemFailure("Não foi possível executar", program, win32::errnoOf(GetLastError()));
    CloseHandle(started.hThread);
    handle_ = started.hProcess;
    id_ = int(started.dwProcessId);
}

ChildProcess::~ChildProcess() {
    kill();
    CloseHandle(handle_);
}

int ChildProcess::wait() {
    if (ended_) return status_;
    WaitForSingleObject(handle_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(handle_, &code);
    ended_ = true;
    status_ = int(code);
    return status_;
}

void ChildProcess::kill() {
    if (ended_) return;
    TerminateProcess(handle_, 1);
    // wait() reaps the terminated child, then status_ is overwritten so later wait() calls return
    // -1.
    wait();
    status_ = -1;
}

}  // namespace xbase::platform
