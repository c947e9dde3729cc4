/*
 * Turns result codes into messages and prints them or passes them on to a box. ErrorMessageText
 * finds the code in kMessages, whose row names the string and the kind of arguments its format
 * takes, and fills these from the AppState. ReportError then chooses between console and box.
 * ReportStartupError works without the string table, because its failures include the string file
 * itself being missing or wrong.
 */
#include "app/report.h"

#include "app/remote_options.h"
#include "base/clean_text.h"
#include "base/wide.h"
#include "platform/console_print.h"
#include "platform/replace_file.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {

constexpr char16_t kProgramTitle[] = u"Kestrix Ver 1.1.1";

enum class Args { None, FileName, Number256, HelpFile, Revision, Type, Both, BadOption, OptionValue, PasswordFile };

// Ties a code to its string and to the arguments that string's format expects. The two must agree:
// a string with other placeholders needs another Args value, and a new Args value needs a case in
// ErrorMessageText.
struct MessageRow {
  ErrorCode code;
  uint32_t string;
  Args args;
};

// Searched in order; the first row with the code is used.
constexpr MessageRow kMessages[] = {
    {kErrFileOpen, S::ErrFileOpen, Args::FileName},
    {kErrFileWrite, S::ErrFileWrite, Args::FileName},
    {kErrNotSelFile, S::ErrNotSelFile, Args::FileName},
    {kErrLinesTooLong, S::ErrLinesTooLong, Args::Number256},
    {kErrBadSeparators, S::ErrBadSeparators, Args::FileName},
    {kErrFileEmpty, S::ErrFileEmpty, Args::None},
    {kErrHelpFile, S::ErrHelpFile, Args::HelpFile},
    {kErrOutOfMemory, S::ErrOutOfMemory, Args::None},
    {kErrSelInfo, S::ErrSelInfo, Args::None},
    {kErrSelReserve, S::ErrSelReserve, Args::None},
    {kErrSelClear, S::ErrSelClear, Args::None},
    {kErrSelRead, S::ErrSelRead, Args::None},
    {kInfoSelAlmostFull, S::InfoSelAlmostFull, Args::None},
    {kInfoSelEmpty, S::InfoSelEmpty, Args::None},
    {kInfoSkippedRevision, S::InfoSkippedRevision, Args::Revision},
    {kInfoSkippedType, S::InfoSkippedType, Args::Type},
    {kInfoSkippedBoth, S::InfoSkippedBoth, Args::Both},
    {kErrUnknownOption, S::ErrUnknownOption, Args::BadOption},
    {kErrBadCombination, S::ErrBadCombination, Args::None},
    {kErrDriveNotWritable, S::ErrDriveNotWritable, Args::None},
    // Remote BMCs.
    {kErrOptionValue, S::OptionBadValue, Args::OptionValue},
    {kErrOptionMissingValue, S::OptionMissingValue, Args::BadOption},
    {kErrPasswordOnCommandLine, S::PasswordOnCommandLine, Args::None},
    {kErrPasswordFileRefused, S::PasswordFileRefused, Args::PasswordFile},
    {kErrPasswordFileUnreadable, S::PasswordFileUnreadable, Args::PasswordFile},
    {kErrLanNotBuilt, S::LanNotBuilt, Args::None},
    {kErrFleetNeedsSave, S::FleetNeedsSave, Args::None},
};

constexpr size_t kMessageUnits = 256;

// Why the writer refused the output file, when it refused this one.
std::u16string RefusalText(const AppState* app, const char16_t* fileName) {
  // The last refusal is shared state and may belong to another file, so it counts only when its
  // path equals the current output name. An empty result means there is no reason to add.
  const ReplaceRefusalInfo& refusal = LastReplaceRefusal();
  if (refusal.kind == ReplaceRefusal::None || !app || refusal.path != app->options.fileName8)
    return {};
  uint32_t string = S::RefusedNotRegular;
  if (refusal.kind == ReplaceRefusal::ForeignLink) string = S::RefusedForeignLink;
  if (refusal.kind == ReplaceRefusal::ForeignFile) string = S::RefusedForeignFile;
  char16_t text[kMessageUnits];
  WideFormat(text, kMessageUnits, Str(string), fileName, static_cast<int32_t>(refusal.owner));
  return text;
}

}  // namespace

// A null app is allowed: names become empty and counts zero, so a message can still be made before
// the state exists.
std::u16string ErrorMessageText(ErrorCode code, const AppState* app) {
  char16_t text[kMessageUnits];
  const MessageRow* row = nullptr;
  for (const MessageRow& r : kMessages)
    if (r.code == code) {
      row = &r;
      break;
    }
  // A code without a row still gives a message, with its number in it.
  if (!row) {
    WideFormat(text, kMessageUnits, Str(S::ErrUnexpected), code);
    return text;
  }
  const char16_t* format = Str(row->string);
  // A name from a directory listing may hold anything.
  const std::u16string cleanName = CleanedControls(app ? app->options.fileName : u"");
  // This pointer, like badOption and helpFile below, points into its cleaned string, which must
  // therefore live until the formatting is done.
  const char16_t* fileName = cleanName.c_str();
  const std::u16string cleanOption = CleanedControls(app ? app->options.badOption : u"");
  const char16_t* badOption = cleanOption.c_str();
  const std::u16string cleanHelp = CleanedControls(app ? app->config.helpFileW : u"");
  const char16_t* helpFile = cleanHelp.c_str();
  int32_t revCount = app ? app->log.skipped.unknownRevision : 0;
  int32_t typeCount = app ? app->log.skipped.unknownType : 0;
  uint32_t lastRev = app ? app->log.skipped.lastRevision : 0;
  uint32_t lastType = app ? app->log.skipped.lastType : 0;
  switch (row->args) {
    // Copied, not formatted, so a percent sign in such a string is plain text.
    case Args::None: WideCopyN(text, kMessageUnits, format); break;
    case Args::FileName: WideFormat(text, kMessageUnits, format, fileName); break;
    case Args::Number256: WideFormat(text, kMessageUnits, format, 256); break;
    case Args::HelpFile: WideFormat(text, kMessageUnits, format, helpFile); break;
    case Args::Revision: WideFormat(text, kMessageUnits, format, revCount, lastRev); break;
    case Args::Type: WideFormat(text, kMessageUnits, format, typeCount, lastType); break;
    case Args::Both:
      WideFormat(text, kMessageUnits, format, revCount, lastRev, typeCount, lastType);
      break;
    case Args::BadOption: WideFormat(text, kMessageUnits, format, badOption); break;
    case Args::OptionValue:
      WideFormat(text, kMessageUnits, format, badOption, app ? app->options.badValue : u"");
      break;
    case Args::PasswordFile:
      WideFormat(text, kMessageUnits, format, app ? app->options.passwordFile : "");
      break;
  }
  // The open failure gets a second line when the writer recorded why it refused this very file.
  // The box splits the message at that line feed.
  if (code == kErrFileOpen) {
    const std::u16string why = RefusalText(app, fileName);
    if (!why.empty()) return std::u16string(text) + u"\n" + why;
  }
  return text;
}

void ReportError(ErrorCode code, AppState* app) {
  std::u16string message = ErrorMessageText(code, app);
  // Without an app there is no way to tell the mode, so the message goes to the console as in
  // batch mode.
  if (!app || app->options.batch) {
    ConsolePrintf(u"%s\n\n", message);
    return;
  }
  ReportErrorInBox(code, message, app);
}

// Only the two string-file failures have a text here, built in as English literals. Any other
// code, kErrOutOfMemory included, is shown as its number. A null app gives an empty file name.
void ReportStartupError(ErrorCode code, AppState* app) {
  char16_t message[kMessageUnits];
  if (code == kErrStringFile || code == kErrWrongStringFile) {
    char16_t name[256];
    WideFromNarrow(name, 256, app ? CleanedControls(app->config.stringFile).c_str() : "");
    WideFormat(message, kMessageUnits,
               code == kErrStringFile ? u"*ERROR* String file '%s' was not found."
                                      : u"*ERROR* Incorrect string file '%s' for this program.",
               name);
  } else {
    WideFormat(message, kMessageUnits, u"*ERROR* Unknown error code: %d", code);
  }
  ConsolePrintf(u"%s\n\n%s\n\n", kProgramTitle, message);
}

void ReportCommandMismatch(uint8_t requestCmd, uint8_t responseCmd) {
  ConsolePrintf(u"s CMD:%02X != r CMD:%02X \n", requestCmd, responseCmd);
}
