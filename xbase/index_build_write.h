#pragma once
#include <vector>

#include "xbase/index_build.h"
#include "xbase/index_build_plan.h"
#include "xbase/index_build_scan.h"
#include "xbase/thread_team.h"

namespace xbase {

// The third job of an index build: each key column padded and sorted once, and every requested
// index of it written from that sort, the columns shared out between the team's threads. Throws
// Error for a key longer than an NTX allows or a file that cannot be written.
void sortAndWriteIndexes(const std::vector<IndexRequest>& requests, const BuildPlan& plan, ScannedKeys& scanned,
                         ThreadTeam& team);

}  // namespace xbase
