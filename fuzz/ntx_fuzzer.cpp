// Any bytes as an index file of the seed catalogue's product table: the soundness check, then
// attaching it and using it as the order of seeks, queries and locates must end in an Error at
// worst, and never read outside the table.
#include <cstdint>
#include <vector>

#include "fuzz/process_setup.h"
#include "fuzz/scratch_file.h"
#include "xbase/error.h"
#include "xbase/ntx_reader.h"
#include "xbase/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch(".ntx");
    const std::string& path = scratch.write(data, size);
    try {
        xbase::Table table(EZOV_FUZZ_TABLE);
        {
            xbase::NtxReader reader(path);
            std::vector<uint32_t> recnos;
            std::vector<const char*> keys;
            reader.readAll(recnos, keys, table.recCount());
        }
        table.setOrder(table.indexOpen(path));
        for (table.first(); !table.eof(); table.next()) (void)table.fieldText("DESCRICAO");
        table.setSoftSeek(true);
        table.seek("DIP");
        table.seek("");
        table.setExact(true);
        table.seek("   1");
        table.query("STATUS <> 9");
        table.locate("NR_PRODUTO", "3", {});
        table.locate("DESCRICAO", "a", {true, true});
        table.last();
        table.prior();
    } catch (const xbase::Error&) {
    }
    return 0;
}
