// The record file under every record of a race: a write the disk cannot
// take is refused and said (an append leaves the file as it was), a read at
// the end of a file gives what is there, and neither depends on what an
// earlier interrupted system call left in errno.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "racefiles/racer_rec.h"
#include "racefiles/record_io.h"
#include "support/disk_full_at.h"
#include "support/temp_dir.h"

namespace vexal::record_io_rules_test {
namespace {

using test::Bytes;
using test::DiskFullAt;

// The records these files hold are racer records.
constexpr std::size_t kRec = RacerRec::kSize;

// A record write and an append that the disk takes only in part are
// refused with the file's name; the append is cut back to where the file
// ended, the record write leaves every byte before its record as it was.
// An errno left at EINTR by an interrupted call before does not matter.
// (A file of no race: its writes reach the disk at once. A race's own files
// take them at the end of the pass, whose end says such a failure.)
TEST(RecordFile, AWriteTheDiskCannotTakeIsRefusedAndAnAppendLeavesTheFileAsItWas) {
    test::TempDir dir;
    const std::string path = dir.file("GS.BIN");
    const Bytes before(3000, 0x41);
    for (const bool staleEintr : {false, true}) {
        SCOPED_TRACE(staleEintr ? "errno EINTR before" : "errno clear before");
        test::writeBytes(path, before);
        {
            auto f = fileio::BinaryFile::open(path, false);
            ASSERT_TRUE(f.ok()) << f.message();
            const std::vector<std::uint8_t> record(kRec, 0x42);
            FileStatus st;
            {
                DiskFullAt full(3500);
                ASSERT_TRUE(full.ok);
                if (staleEintr) errno = EINTR;
                st = f->writeAt(2900, record.data(), record.size());
            }
            ASSERT_FALSE(st.ok());
            EXPECT_NE(st.message().find("Cannot write to"), std::string::npos) << st.message();
            EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
            const Bytes now = test::readBytes(path);
            ASSERT_GE(now.size(), 2900u);
            EXPECT_EQ(Bytes(now.begin(), now.begin() + 2900), Bytes(before.begin(), before.begin() + 2900));
        }
        test::writeBytes(path, before);
        {
            auto f = fileio::BinaryFile::openAppend(path);
            ASSERT_TRUE(f.ok()) << f.message();
            FileStatus st;
            {
                DiskFullAt full(3010);
                ASSERT_TRUE(full.ok);
                if (staleEintr) errno = EINTR;
                st = f->append(std::string(100, 'x') + "\r\n");
            }
            ASSERT_FALSE(st.ok());
            EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
            EXPECT_EQ(test::readBytes(path), before);
            // Room again: the next line lands right after the old end.
            if (staleEintr) errno = EINTR;
            ASSERT_TRUE(f->append("line\r\n").ok());
        }
        Bytes expected = before;
        for (char c : std::string("line\r\n")) expected.push_back(static_cast<std::uint8_t>(c));
        EXPECT_EQ(test::readBytes(path), expected);
    }
}

// Reads and writes that succeed are whole whatever errno held before them:
// a read that reaches the end of the file gives the bytes there are.
// (A file of no race, whose writes reach the disk at once.)
TEST(RecordFile, ReadsAndWritesThatSucceedDoNotLookAtAnOldErrno) {
    test::TempDir dir;
    const std::string path = dir.file("GS.BIN");
    test::writeBytes(path, Bytes(1000, 0x41));
    auto f = fileio::BinaryFile::open(path, false);
    ASSERT_TRUE(f.ok()) << f.message();
    const std::vector<std::uint8_t> record(kRec, 0x42);
    errno = EINTR;
    ASSERT_TRUE(f->writeAt(kRec, record.data(), record.size()).ok());
    std::vector<std::uint8_t> buf(kRec * 3, 0);
    struct Case {
        long long offset;
        std::size_t got;
    } cases[] = {{0, kRec * 2}, {kRec, kRec}, {kRec * 2, 0}, {kRec * 5, 0}};
    for (const Case& c : cases) {
        errno = EINTR;
        auto got = f->readAt(c.offset, buf.data(), buf.size());
        ASSERT_TRUE(got.ok()) << c.offset;
        EXPECT_EQ(*got, c.got) << c.offset;
    }
    EXPECT_EQ(std::filesystem::file_size(path), kRec * 2);
}

// A file is read whole through any of its names: only a write refuses a
// file with a second name.
TEST(RecordFile, AFileWithASecondNameIsReadWholeButNotWritten) {
    test::TempDir dir;
    const std::string path = dir.file("GS.VXL");
    Bytes bytes(2 * kRec);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    test::writeBytes(path, bytes);
    std::filesystem::create_hard_link(path, dir.file("copy.VXL"));
    auto whole = fileio::readWholeFile(path, 999 * kRec);
    ASSERT_TRUE(whole.ok()) << whole.message();
    EXPECT_EQ(*whole, bytes);
    EXPECT_FALSE(fileio::BinaryFile::open(path, false).ok());
    // More than the format can hold is refused before a byte is read.
    auto capped = fileio::readWholeFile(path, bytes.size() - 1);
    ASSERT_FALSE(capped.ok());
    EXPECT_NE(capped.message().find("more than the"), std::string::npos) << capped.message();
}

}  // namespace
}  // namespace vexal::record_io_rules_test
