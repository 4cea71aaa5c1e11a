#include "xbase/index_build.h"

#include "xbase/index_build_plan.h"
#include "xbase/index_build_scan.h"
#include "xbase/index_build_write.h"
#include "xbase/thread_team.h"

namespace xbase {

namespace {

// Both cores: the scan, the sorts and the writes are each split in two.
constexpr int kParts = 2;

}  // namespace

void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests) {
    buildIndexFiles(file, requests, {});
}

void buildIndexFiles(const DbfFile& file, const std::vector<IndexRequest>& requests, const HighestCheck& highest) {
    // Started first, so that the helper is ready by the time the scan begins.
    ThreadTeam team(kParts);
    BuildPlan plan = planIndexBuild(file.fields(), requests, kParts);
    ScannedKeys scanned(file, plan, team, highest);
    sortAndWriteIndexes(requests, plan, scanned, team);
}

}  // namespace xbase
