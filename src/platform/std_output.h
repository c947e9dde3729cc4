// Standard output seam: batch mode and start-up messages go through it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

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

// The process's standard error as a stream: the batch messages move there
// when standard output carries a saved form.
StdOutput& ProcessStdErr();
// Bytes of a saved form to the process's standard output, beside the
// messages: false when not all of them could be written (a closed pipe
// included: it does not end the process).
bool StandardOutputWrite(std::string_view bytes);

// While the full screen is up nothing else may write to the terminal:
// standard output and the diagnostic lines are held, and written out in
// their order when the hold ends (the terminal calls this).
void HoldProcessOutput(bool hold);
// The fatal-signal path: writes what is held with write(2) alone (no heap),
// once; the hold's end then writes it no more.
void WriteHeldOutputFromSignal();
// A line for the operator on standard error, held like standard output.
void WriteDiagnostic(std::string_view text);

// Collects everything written, for tests.
class CapturedOutput : public StdOutput {
 public:
  void Write(const char* bytes, size_t count) override { text.append(bytes, count); }
  void Flush() override {}
  std::string text;
};
