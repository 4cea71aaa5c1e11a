// Any bytes as a table file: opening, reading every record and field, walking a view, and the
// writer's paths must end in an Error at worst.
#include <cstdint>
#include <vector>

#include "fuzz/process_setup.h"
#include "fuzz/scratch_file.h"
#include "xbase/dbf.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace {

// Records are numbered from 1 to recordCount inclusive; every result is discarded, since only the
// absence of a crash matters.
void readEveryField(const xbase::DbfFile& file) {
    for (uint32_t r = 1; r <= file.recordCount(); ++r) {
        const uint8_t* record = file.record(r);
        (void)file.isDeleted(r);
        for (const xbase::FieldDef& f : file.fields()) {
            (void)xbase::trimmedText(record, f);
            // Only N and F fields are read as integers, and an Error there is swallowed per field
            // so the rest of the record is still read.
            if (f.type != 'N' && f.type != 'F') continue;
            try {
                (void)xbase::integerValue(record, f, r, file.path());
            } catch (const xbase::Error&) {
            }
        }
    }
}

// Walks the whole table through the Table view, then drives locate, maxOf, a query and last on its
// first field.
void walkTable(const std::string& path) {
    xbase::Table table(path);
    const std::vector<xbase::FieldDef>& fields = table.fields();
    for (table.first(); !table.eof(); table.next())
        for (const xbase::FieldDef& f : fields) (void)table.fieldText(f.name);
    const xbase::FieldDef& f = fields.front();
    table.locate(f.name, "A", {true, true});
    if (f.type == 'N' || f.type == 'F') (void)table.maxOf(f.name);
    table.query("RECNO() > 1");
    table.last();
}

void writeBack(const std::string& path) {
    xbase::DbfFile file(path, xbase::DbfFile::Mode::ReadWrite);
    if (file.recordCount() > 0) {
        // The first record is copied into its own buffer, so the bytes handed to rewriteRecord do
        // not come from the file's storage being written.
        const std::vector<uint8_t> first(file.record(1), file.record(1) + file.recordLength());
        file.rewriteRecord(1, first.data());
    }
    // A blank record is appended, then every record, the new one included, is read again through
    // the writer's handle.
    file.appendRecord(file.blankRecord().data());
    readEveryField(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One scratch file per process, overwritten on each input; writeBack's changes are lost when
    // the next input is written.
    static ScratchFile scratch(".dbf");
    const std::string& path = scratch.write(data, size);
    try {
        // The stages run in order on the same file, and the first Error skips the stages after it
        // for this input.
        readEveryField(xbase::DbfFile(path));
        walkTable(path);
        writeBack(path);
    } catch (const xbase::Error&) {
    }
    return 0;
}
