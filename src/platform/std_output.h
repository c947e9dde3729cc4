// Standard output seam: batch mode and start-up messages go through it.
#pragma once
#include <cstddef>
#include <string>

class StdOutput {
 public:
  virtual ~StdOutput() = default;
  virtual void Write(const char* bytes, size_t count) = 0;
  virtual void Flush() = 0;
};

// The current stream (the process's standard output unless a test replaced it).
StdOutput& StdOut();
// Installs a replacement; null restores the process's standard output.
void SetStdOut(StdOutput* out);

// Collects everything written, for tests.
class CapturedOutput : public StdOutput {
 public:
  void Write(const char* bytes, size_t count) override { text.append(bytes, count); }
  void Flush() override {}
  std::string text;
};
