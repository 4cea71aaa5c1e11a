#pragma once
#include "xbase/mapping_guard.h"

// What each fuzzer's process sets up once, as the program's main() does: tables and indexes are
// mapped only under the fault handler.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xbase::installMappingFaultHandler();
    return 0;
}
