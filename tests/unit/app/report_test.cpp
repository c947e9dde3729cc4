/*
 * Checks the exact wording of error reports by capturing standard output in a string. SetUp
 * installs a small string table and points the output at the capture; a test then fills the
 * options, configuration or log counters that a message takes its arguments from and calls a
 * report function. TearDown undoes both, so the output does not keep a pointer to a fixture that
 * is gone.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include "app/exit_codes.h"
#include "base/wide.h"
#include "platform/std_output.h"
#include "unit/sel/sel_test_strings.h"

namespace {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An id not listed here is expected as its number in braces: "{77}" for code -21 shows which
    // string was chosen.
    sel_test::InstallStrings(sel_test::FixtureSource({
        {76, "Unknown error code: %d"},
        {82, "Cannot create '%s'."},
        {85, "Lines longer than %d."},
        {89, "Unknown option '%s'."},
        {92, "Help file '%s'."},
        {147, "%d skipped, last revision %02Xh."},
        {148, "%d skipped, last type %02Xh."},
        {149, "%d rev %02Xh, %d type %02Xh."},
    }));
    options.batch = 1;
    SetStdOut(&out);
  }
  void TearDown() override {
    SetStdOut(nullptr);
    ProgramStringsFree();
  }
  std::string Report(ErrorCode code) {
    // The capture appends from call to call, so it is emptied to leave just this report.
    out.text.clear();
    ReportError(code, &app);
    return out.text;
  }

  CapturedOutput out;
  AppState app;
  // Aliases into app: what a test sets through them is what ReportError reads from &app.
  CommandLineOptions& options = app.options;
  AppConfig& config = app.config;
};

TEST_F(ReportTest, MessagesAndTheirArguments) {
  WideCopyN(options.badOption, kTextUnits, u"/x");
  WideCopyN(options.fileName, kTextUnits, u"sel.txt");
  WideCopyN(config.helpFileW, 256, u"zavavad.hlp");
  // The four values differ, so code 5, which prints them all, would show two swapped arguments.
  app.log.skipped.unknownRevision = 2;
  app.log.skipped.lastRevision = 0x05;
  app.log.skipped.unknownType = 3;
  app.log.skipped.lastType = 0x77;
  // Codes with no text of their own, such as -6, fall back on string 76 with the code as its
  // argument.
  const struct {
    ErrorCode code;
    const char* expected;
  } cases[] = {
      {-27, "Unknown option '/x'.\n\n"},
      {-6, "Unknown error code: -6\n\n"},
      {-7, "Unknown error code: -7\n\n"},
      {-400, "Unknown error code: -400\n\n"},
      {-11, "Cannot create 'sel.txt'.\n\n"},
      {-14, "Lines longer than 256.\n\n"},
      {-4, "Help file 'zavavad.hlp'.\n\n"},
      {-21, "{77}\n\n"},
      {-20, "{80}\n\n"},
      {-30, "{94}\n\n"},
      {2, "{95}\n\n"},
      {3, "2 skipped, last revision 05h.\n\n"},
      {4, "3 skipped, last type 77h.\n\n"},
      {5, "2 rev 05h, 3 type 77h.\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Report(c.code), c.expected) << c.code;
}

TEST_F(ReportTest, StartupMessagesAreBuiltIn) {
  ProgramStringsFree();  // the string file may be what failed
  std::snprintf(config.stringFile, sizeof config.stringFile, "%s", "lost.str");
  const struct {
    ErrorCode code;
    const char* message;
  } cases[] = {
      {-1, "*ERROR* String file 'lost.str' was not found."},
      {-3, "*ERROR* Incorrect string file 'lost.str' for this program."},
      {-5, "*ERROR* Unknown error code: -5"},
  };
  for (const auto& c : cases) {
    out.text.clear();
    ReportStartupError(c.code, &app);
    EXPECT_EQ(out.text, std::string("Kestrix Ver 1.1.1\n\n") + c.message + "\n\n");
  }
  // Both codes concern the string file, but -1 has its own exit code while -3 maps to Other.
  EXPECT_EQ(ExitCodeFromError(-1), ExitCode::StringFile);
  EXPECT_EQ(ExitCodeFromError(-3), ExitCode::Other);
}

TEST_F(ReportTest, CommandMismatchLine) {
  // 0x0A shows the zero padding and the upper-case digits. The space before each line feed is part
  // of the line.
  ReportCommandMismatch(0x40, 0x43);
  ReportCommandMismatch(0x0A, 0xFF);
  EXPECT_EQ(out.text, "s CMD:40 != r CMD:43 \ns CMD:0A != r CMD:FF \n");
}

}  // namespace
