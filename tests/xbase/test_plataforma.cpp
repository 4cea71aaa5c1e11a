// The platform layer under the engine, on the system the suite runs on (Linux, or Windows under
// Wine): byte locks between descriptors and processes, a file replaced while a reader has it,
// folders with accents, scratch folders of killed processes, and a table lost under its mapping.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "xbase/atomic_file.h"
#include "xbase/dbf.h"
#include "xbase/dbf_writer.h"
#include "xbase/error.h"
#include "xbase/file_path.h"
#include "xbase/platform/files.h"
#include "xbase/platform/folders.h"
#include "xbase/platform/processes.h"
#include "xbase/scratch_folder.h"

namespace fs = std::filesystem;
using namespace xbase;

namespace {

constexpr uint64_t kWritersLock = 1000000000;  // the byte every writer of a table locks
// What a child process run by these tests does, and in which folder: "<task>:<folder>".
constexpr const char* kChildTask = "EZOV_TESTE_PLATAFORMA_FILHO";

std::string readText(const std::string& path) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeTable(const std::string& path, const std::vector<std::string>& names) {
    DbfWriter w(path, {{"NOME", 'C', 20, 0}});
    std::vector<uint8_t> rec = w.blankRecord();
    for (const std::string& n : names) {
        std::fill(rec.begin() + 1, rec.end(), ' ');
        std::copy(n.begin(), n.end(), rec.begin() + 1);
        w.addRecord(rec.data());
    }
    w.finish();
}

std::string nameAt(const DbfFile& t, uint32_t recno) {
    const uint8_t* r = t.record(recno);
    std::string s(reinterpret_cast<const char*>(r) + 1, 20);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// This suite's executable run again as a child, doing `task` in `folder` (see the Child tests).
class Child {
public:
    Child(const std::string& test, const std::string& task, const std::string& folder) {
        setEnvironment(kChildTask, task + ":" + folder);
        process_ = std::make_unique<platform::ChildProcess>(
            platform::executablePath(), std::vector<std::string>{"--gtest_filter=PlatformChild." + test});
        setEnvironment(kChildTask, "");
    }
    platform::ChildProcess& process() { return *process_; }

private:
    std::unique_ptr<platform::ChildProcess> process_;
};

// Waits for the file a child writes once it has done its part; a minute covers a cold Wine.
bool waitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(platform::pathFromUtf8(path))) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The task given to this process as a child, or "" when it runs as a test.
std::string childTask(std::string& folder) {
    const char* v = std::getenv(kChildTask);
    const std::string s = v == nullptr ? "" : v;
    const size_t colon = s.find(':');
    if (colon == std::string::npos) return "";
    folder = s.substr(colon + 1);
    return s.substr(0, colon);
}

// A child stays until it is killed; the limit only keeps a forgotten one from running forever.
void stayUntilKilled() { std::this_thread::sleep_for(std::chrono::minutes(2)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Children: run only by the tests below, which start this executable again.

TEST(PlatformChild, HoldsTheWritersLock) {
    std::string folder;
    if (childTask(folder) != "lock") GTEST_SKIP() << "run by PlatformLock.AnotherProcessHoldsItUntilItEnds";
    const int fd = platform::openFile(folder + "/T.DBF", platform::OpenMode::ReadWrite);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(platform::tryLockByte(fd, kWritersLock));
    writeFileAtomically(folder + "/travado", "", 0);
    stayUntilKilled();
}

TEST(PlatformChild, MakesAScratchFolder) {
    std::string folder;
    if (childTask(folder) != "scratch") GTEST_SKIP() << "run by ScratchFolder.OneLeftByAKilledProcessIsRemoved";
    ScratchFolder scratch(folder, "ezov-");
    writeFileAtomically(scratch.path() + "/dado.txt", "x", 1);
    writeFileAtomically(folder + "/pasta", scratch.path().data(), scratch.path().size());
    stayUntilKilled();
}

// ---------------------------------------------------------------------------------------------

TEST(PlatformLock, TwoDescriptorsOfOneProcessExcludeEachOther) {
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    writeTable(path, {"A"});
    const int a = platform::openFile(path, platform::OpenMode::ReadWrite);
    const int b = platform::openFile(path, platform::OpenMode::ReadWrite);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(platform::tryLockByte(a, kWritersLock));
    EXPECT_FALSE(platform::tryLockByte(b, kWritersLock));
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_TRUE(platform::tryLockByte(b, kWritersLock + 1)) << "only the one byte is locked";
    platform::unlockByte(b, kWritersLock + 1);
    platform::unlockByte(a, kWritersLock);
    EXPECT_TRUE(platform::tryLockByte(b, kWritersLock));
    EXPECT_FALSE(platform::tryLockByte(a, kWritersLock));
    platform::closeFile(b);  // closing the holder releases its lock
    EXPECT_TRUE(platform::tryLockByte(a, kWritersLock));
    platform::closeFile(a);
}

TEST(PlatformLock, AnotherProcessHoldsItUntilItEnds) {
    TempDir dir;
    const std::string folder = platform::utf8FromPath(dir.path());
    writeTable(folder + "/T.DBF", {"A"});
    Child child("HoldsTheWritersLock", "lock", folder);
    ASSERT_TRUE(waitForFile(folder + "/travado"));
    const int fd = platform::openFile(folder + "/T.DBF", platform::OpenMode::ReadWrite);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(platform::tryLockByte(fd, kWritersLock));
    // The table stays readable: readers never lock.
    EXPECT_EQ(nameAt(DbfFile(folder + "/T.DBF"), 1), "A");
    child.process().kill();
    EXPECT_TRUE(platform::tryLockByte(fd, kWritersLock)) << "a killed process holds no lock";
    platform::closeFile(fd);
    // And a writer gets through.
    DbfFile t(folder + "/T.DBF", DbfFile::Mode::ReadWrite);
    std::vector<uint8_t> rec = t.blankRecord();
    EXPECT_EQ(t.appendRecord(rec.data()), 2u);
}

// The catalogue is replaced (a new month imported, an index rebuilt) while a program still has
// the old one open and mapped: the name gets the new file whole, and the program reads on in
// the old one until it notices the change.
TEST(PlatformReplace, AFileOpenAndMappedElsewhereIsReplacedWhole) {
    TempDir dir;
    const std::string path = dir.file("PRODUTOS.DBF");
    writeTable(path, {"ANTIGO", "SEGUNDO"});
    const std::string fresh = dir.file("NOVO.DBF");
    writeTable(fresh, {"NOVO"});
    const std::string freshBytes = readText(fresh);

    DbfFile reader(path);
    DbfFile writer(path, DbfFile::Mode::ReadWrite);
    writeFileAtomically(path, freshBytes.data(), freshBytes.size());

    EXPECT_EQ(readText(path), freshBytes);
    EXPECT_EQ(DbfFile(path).recordCount(), 1u);
    for (const DbfFile* old : {&reader, &writer}) {
        EXPECT_EQ(nameAt(*old, 2), "SEGUNDO");
        EXPECT_EQ(old->browseRecord(2)[1], 'S') << "read through its descriptor";
        EXPECT_TRUE(old->changedOnDisk());
    }
}

// An import's scratch folder goes while the program still maps the old table moved into it: the
// call returns at once, and all but what the system keeps for the reader is gone.
TEST(PlatformRemoveTree, AFolderHoldingAMappedTableGoesAsFarAsItCanWithoutWaiting) {
    TempDir dir;
    const std::string folder = platform::utf8FromPath(dir.path()) + "/provisoria";
    ASSERT_TRUE(platform::makeFolder(folder));
    ASSERT_TRUE(platform::makeFolder(folder + "/anteriores"));
    writeTable(folder + "/anteriores/PRODUTOS.DBF", {"ANTIGO"});
    writeTable(folder + "/NOVO.DBF", {"NOVO"});
    writeFileAtomically(folder + "/troca.txt", "x", 1);
    {
        DbfFile mapped(folder + "/anteriores/PRODUTOS.DBF");
        const bool all = platform::removeTree(folder);
        EXPECT_FALSE(fs::exists(platform::pathFromUtf8(folder + "/NOVO.DBF")));
        EXPECT_FALSE(fs::exists(platform::pathFromUtf8(folder + "/troca.txt")));
        EXPECT_EQ(nameAt(mapped, 1), "ANTIGO");
#ifndef _WIN32
        EXPECT_TRUE(all);
#endif
        if (!all) {
            EXPECT_TRUE(fs::exists(platform::pathFromUtf8(folder + "/anteriores")));
        }
    }
    EXPECT_TRUE(platform::removeTree(folder)) << "once the reader has closed it";
    EXPECT_FALSE(fs::exists(platform::pathFromUtf8(folder)));
    EXPECT_TRUE(platform::removeTree(folder)) << "a folder that is not there is gone already";
}

TEST(PlatformPaths, AFolderWithAccentsHoldsATableItsIndexFilesAndScratchFolders) {
    TempDir dir;
    const std::string folder = platform::utf8FromPath(dir.path()) + "/Farmácia São João";
    ASSERT_TRUE(platform::makeFolder(folder));
    std::vector<std::string> names;
    ASSERT_TRUE(platform::listFolder(platform::utf8FromPath(dir.path()), names));
    EXPECT_EQ(names, std::vector<std::string>{"Farmácia São João"});
    EXPECT_TRUE(fs::is_directory(dir.path() / fs::path(u8"Farmácia São João")));

    writeTable(folder + "/Preços.DBF", {"UM"});
    // Only ASCII letters match without regard to case; the Ç must be as on disk.
    platform::FileStatus found, written;
    ASSERT_TRUE(platform::pathStatus(resolvePath(folder, "preços.dbf"), found));
    ASSERT_TRUE(platform::pathStatus(folder + "/Preços.DBF", written));
    EXPECT_EQ(found.inode, written.inode);
    {
        DbfFile t(folder + "/Preços.DBF", DbfFile::Mode::ReadWrite);
        std::vector<uint8_t> rec = t.blankRecord();
        t.appendRecord(rec.data());
        EXPECT_EQ(t.recordCount(), 2u);
        EXPECT_FALSE(t.changedOnDisk());
    }
    writeFileAtomically(folder + "/Índice.txt", "ok", 2);
    EXPECT_EQ(readText(folder + "/Índice.txt"), "ok");
    {
        ScratchFolder scratch(folder, "ezov-");
        writeFileAtomically(scratch.path() + "/a.txt", "a", 1);
        EXPECT_TRUE(fs::exists(platform::pathFromUtf8(scratch.path() + "/a.txt")));
    }
    ASSERT_TRUE(platform::listFolder(folder, names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Preços.DBF", "Índice.txt"}));
}

TEST(ScratchFolder, OneLeftByAKilledProcessIsRemoved) {
    TempDir dir;
    const std::string folder = platform::utf8FromPath(dir.path());
    // Another machine sharing the folder, and a name of another form: never ours to remove.
    const std::string otherMachine = folder + "/ezov-OUTRA_MAQUINA-1-0";
    const std::string otherForm = folder + "/ezov-" + platform::machineName() + "-x";
    ASSERT_TRUE(platform::makeFolder(otherMachine));
    ASSERT_TRUE(platform::makeFolder(otherForm));

    Child child("MakesAScratchFolder", "scratch", folder);
    ASSERT_TRUE(waitForFile(folder + "/pasta"));
    const std::string left = readText(folder + "/pasta");
    child.process().kill();
    ASSERT_TRUE(fs::exists(platform::pathFromUtf8(left + "/dado.txt")));

    std::string mine;
    {
        ScratchFolder alive(folder, "ezov-");
        ScratchFolder second(folder, "ezov-");  // a live process's folder stays: this one's
        mine = alive.path();
        EXPECT_NE(second.path(), alive.path());
        EXPECT_FALSE(fs::exists(platform::pathFromUtf8(left))) << left;
        EXPECT_TRUE(fs::is_directory(platform::pathFromUtf8(alive.path())));
        EXPECT_TRUE(fs::is_directory(platform::pathFromUtf8(second.path())));
    }
    EXPECT_FALSE(fs::exists(platform::pathFromUtf8(mine)));
    EXPECT_TRUE(fs::is_directory(platform::pathFromUtf8(otherMachine)));
    EXPECT_TRUE(fs::is_directory(platform::pathFromUtf8(otherForm)));
}

// A table read through its mapping whose file goes away under it: the read finds zeros instead
// of ending the process, and the table reports the change.
TEST(PlatformMapping, ATableLostUnderItsMappingReadsZerosAndIsReported) {
    TempDir dir;
    const std::string path = dir.file("PERDIDA.DBF");
    writeTable(path, std::vector<std::string>(3000, "PRODUTO"));
    DbfFile t(path);
    const uint8_t* last = t.record(3000);
    ASSERT_EQ(last[1], 'P');
#ifdef _WIN32
    // Windows refuses to cut a mapped file short; what reaches a mapped table there is a network
    // share or a disk that goes away, and the read fault the system raises then.
    std::error_code refused;
    fs::resize_file(path, 0, refused);
    EXPECT_TRUE(refused);
    const ULONG_PTR fault[3] = {0, reinterpret_cast<ULONG_PTR>(last), ULONG_PTR(0xC000009D)};  // device gone
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, fault);
#else
    fs::resize_file(path, 0);
#endif
    uint8_t any = 0;
    for (size_t i = 0; i < t.recordLength(); ++i) any |= last[i];
    EXPECT_EQ(any, 0);
    EXPECT_TRUE(t.changedOnDisk());
}
