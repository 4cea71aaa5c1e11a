// Read by the leak checker of sanitizer builds: fontconfig keeps a small cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
