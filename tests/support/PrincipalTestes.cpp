// The tests' main(): the process set up as the program's main() sets it up, so that the suite
// runs on the allocator and under the fault handler users get.
#include <gtest/gtest.h>

#include "xbase/huge_pages.h"
#include "xbase/mapping_guard.h"

int main(int argc, char** argv) {
    xbase::useHugePageHeap();
    xbase::installMappingFaultHandler();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
