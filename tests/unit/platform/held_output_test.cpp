#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/std_output.h"

namespace {

// Standard output and standard error both into one pipe for the test's
// body, so that their order shows; what the pipe got comes back.
class HeldOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
    savedOut_ = ::dup(STDOUT_FILENO);
    savedErr_ = ::dup(STDERR_FILENO);
    ::dup2(pipe_[1], STDOUT_FILENO);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  void TearDown() override {
    HoldProcessOutput(false);
    Restore();
    ::close(pipe_[0]);
  }
  void Restore() {
    if (savedOut_ < 0) return;
    ::dup2(savedOut_, STDOUT_FILENO);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedOut_);
    ::close(savedErr_);
    ::close(pipe_[1]);
    savedOut_ = savedErr_ = -1;
  }
  std::string Drain() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    return got;
  }
  // Lines to standard output and diagnostics in turn, past one chunk.
  std::string WriteMixed() {
    std::string expected;
    for (int i = 0; i < 300; ++i) {
      const std::string line = "line " + std::to_string(i) + " of the report\n";
      const std::string note = "kestrix: note " + std::to_string(i) + "\n";
      StdOut().Write(line.data(), line.size());
      if (i % 7 == 0) {
        WriteDiagnostic(note);
        expected += line + note;
      } else {
        expected += line;
      }
    }
    return expected;
  }
  int pipe_[2] = {-1, -1};
  int savedOut_ = -1;
  int savedErr_ = -1;
};

TEST_F(HeldOutputTest, HeldUntilTheHoldEndsThenWrittenInOrder) {
  HoldProcessOutput(true);
  const std::string expected = WriteMixed();
  const std::string whileHeld = Drain();
  HoldProcessOutput(false);
  const std::string after = Drain();
  Restore();
  EXPECT_EQ(whileHeld, "");
  EXPECT_EQ(after, expected);
}

// The fatal-signal path writes what is held; the hold's end (at exit, or if
// the process goes on) does not write it twice.
TEST_F(HeldOutputTest, SignalPathWritesTheHeldOutputOnce) {
  HoldProcessOutput(true);
  const std::string expected = WriteMixed();
  WriteHeldOutputFromSignal();
  const std::string fromSignal = Drain();
  WriteHeldOutputFromSignal();
  HoldProcessOutput(false);
  const std::string after = Drain();
  Restore();
  EXPECT_EQ(fromSignal, expected);
  EXPECT_EQ(after, "");
}

TEST_F(HeldOutputTest, NothingHeldWritesNothing) {
  WriteHeldOutputFromSignal();
  const std::string got = Drain();
  Restore();
  EXPECT_EQ(got, "");
}

}  // namespace
