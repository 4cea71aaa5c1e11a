#pragma once
// What the Windows side of the platform layer shares: UTF-8 to the system's UTF-16 and back,
// Windows errors as errno values, and the system handle behind a descriptor.
#include <windows.h>

#include <string>

namespace xbase::platform::win32 {

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* text);
// The nearest errno value of a Windows error.
int errnoOf(DWORD error);
// Sets errno from `error`; returns false, for `return failed(GetLastError());`.
bool failed(DWORD error);
HANDLE handleOf(int fd);

}  // namespace xbase::platform::win32
