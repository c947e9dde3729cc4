/*
 * Checks the owning file handle, the opener that accepts only regular files, and the reader that
 * takes in the rest of a file up to a bound. Ownership is checked from below, by asking the kernel
 * whether the descriptor is still open after moves, a release and a reset. The reader meets sizes
 * around its bound, a start in mid-file, a null file and refused memory; its output must hold all
 * the content on success and be empty otherwise.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/mem.h"
#include "support/scratch_dir.h"

namespace {

// Whether the descriptor under an open FILE is still open.
bool DescriptorOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(File, ClosesOnceWhateverWayItLeaves) {
  ScratchDir dir;
  dir.Write("f", "x");
  int fd = -1;
  {
    File a = OpenRegularFile(dir.File("f").c_str());
    ASSERT_TRUE(a);
    // Only the number can still be checked once the owner is gone. Nothing else is opened before
    // the check after the block, so the number cannot have been reused.
    fd = ::fileno(a.get());
    File b = std::move(a);
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from File is empty
    EXPECT_TRUE(DescriptorOpen(fd));
    // Declared last and so destroyed first: c closes the file, and b and a, emptied by the moves,
    // must not close it again.
    File c;
    c = std::move(b);
    EXPECT_TRUE(DescriptorOpen(fd));
  }
  EXPECT_FALSE(DescriptorOpen(fd)) << "closed when its last owner went";

  // Handed to code that closes by hand: the owner lets go.
  std::FILE* raw = OpenRegularFile(dir.File("f").c_str()).Release();
  ASSERT_NE(raw, nullptr);
  fd = ::fileno(raw);
  EXPECT_TRUE(DescriptorOpen(fd));
  // The temporary File ended with the statement that made it, so this is the stream's one close.
  std::fclose(raw);

  File d = OpenRegularFile(dir.File("f").c_str());
  fd = ::fileno(d.get());
  d.Reset();
  EXPECT_FALSE(d);
  EXPECT_FALSE(DescriptorOpen(fd));
}

TEST(File, OnlyRegularFilesOpen) {
  ScratchDir dir;
  // A plain open of a FIFO for reading waits for a writer, so an opener without care for this
  // would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(OpenRegularFile(dir.File("fifo").c_str())) << "a FIFO without a writer must not hold the open";
  EXPECT_FALSE(OpenRegularFile(dir.path().c_str()));
  EXPECT_FALSE(OpenRegularFile(dir.File("missing").c_str()));
  EXPECT_FALSE(OpenRegularFile(nullptr));
}

TEST(ReadWholeFile, BoundsAndSizes) {
  ScratchDir dir;
  struct Case {
    const char* what;
    size_t size;
    uint64_t bound;
    WholeFile result;
  } cases[] = {
      {"empty", 0, 10, WholeFile::Read},
      {"empty, bound 0", 0, 0, WholeFile::Read},
      {"at the bound", 100, 100, WholeFile::Read},
      {"one byte over", 101, 100, WholeFile::TooLong},
      {"over a bound of 0", 1, 0, WholeFile::TooLong},
      {"many chunks", 200000, 1u << 20, WholeFile::Read},
      {"many chunks, at the bound", 200000, 200000, WholeFile::Read},
      {"many chunks, one over", 200001, 200000, WholeFile::TooLong},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    // i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one (byte 0 is 0, byte 256
    // is 1), so neighbouring blocks differ and a misplaced one shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    dir.Write("f", bytes);
    const File file = OpenRegularFile(dir.File("f").c_str());
    // Filled beforehand, so that a reader which appends, or leaves old bytes when the file is too
    // long, is caught.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(ReadWholeFile(file.get(), c.bound, &out), c.result) << c.what;
    if (c.result == WholeFile::Read) {
      EXPECT_EQ(std::string(out.begin(), out.end()), bytes) << c.what;
    } else {
      EXPECT_TRUE(out.empty()) << c.what;
    }
  }
}

TEST(ReadWholeFile, FromWhereTheFileStandsAndWithoutAFile) {
  ScratchDir dir;
  dir.Write("f", "header:rest");
  const File file = OpenRegularFile(dir.File("f").c_str());
  char header[7];
  ASSERT_EQ(std::fread(header, 1, sizeof header, file.get()), sizeof header);
  std::string out;
  // The bound counts from the current position: 7 of the 11 bytes are already read, so 4 is
  // enough.
  EXPECT_EQ(ReadWholeFile(file.get(), 4, &out), WholeFile::Read);
  EXPECT_EQ(out, "rest");

  // out still holds "rest" here, which a failed read has to clear.
  EXPECT_EQ(ReadWholeFile(nullptr, 10, &out), WholeFile::Failed);
  EXPECT_TRUE(out.empty());

  // A file whose size fstat does not tell (as sysfs and proc files) still
  // reads whole.
  const File proc = OpenRegularFile("/proc/self/status");
  ASSERT_TRUE(proc);
  EXPECT_EQ(ReadWholeFile(proc.get(), 1u << 20, &out), WholeFile::Read);
  EXPECT_NE(out.find("Name:"), std::string::npos);
  EXPECT_EQ(out.back(), '\n');
}

TEST(ReadWholeFile, OutOfMemoryIsAFailureAndLeavesNothing) {
  ScratchDir dir;
  dir.Write("f", "bytes");
  const File file = OpenRegularFile(dir.File("f").c_str());
  std::string out = "before";
  // Set only once the file is open and lifted right after the read, so that the refusal meets the
  // reader and not the test's own set-up.
  MemFailAfter(0);
  EXPECT_EQ(ReadWholeFile(file.get(), 100, &out), WholeFile::Failed);
  MemFailAfter(-1);
  EXPECT_TRUE(out.empty());
}

}  // namespace
