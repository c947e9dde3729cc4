/*
 * Turns the text of a machine file into a MachineSpec, one line at a time. A line is split into
 * tokens, and the first token picks the handler that checks the others and stores their values.
 * The handlers share one local spec and one problem string, and may stop with a line half stored;
 * that does no harm, because the caller's spec is replaced only after the last line has passed.
 * One parser object must serve the whole text, since it remembers the record ids already seen.
 */
#include "sim/machine_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The flag keeps a quoted "12" apart from the bare word 12: numbers must be bare, and names must
// be quoted.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and "quoted strings"; '#' outside quotes ends it.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* problem) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '#') break;
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // above 7F may have.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      // The next quote ends the string whatever stands before it; there is no escape, so a string
      // cannot contain a quote. Two quotes in a row give an empty quoted token.
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        *problem = "unterminated quoted string";
        return false;
      }
      t.text = std::string(line.substr(i + 1, end - i - 1));
      t.quoted = true;
      i = end + 1;
      // Here i is already past the closing quote. A blank, a '#' or the end of the line must
      // follow, so "A""B" is refused rather than read as two strings.
      if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
        *problem = "text right after a quoted string";
        return false;
      }
    } else {
      // The first character is known to be no blank, '#' or quote, so the word has at least one
      // character and the outer loop moves on. A quote ends the word without being consumed:
      // cpu"X" gives the word cpu and the string X.
      const size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#' &&
             line[i] != '"')
        ++i;
      t.text = std::string(line.substr(start, i - start));
    }
    tokens->push_back(std::move(t));
  }
  return true;
}

// Accepts a token only if the whole of it is a number up to max. from_chars skips no blanks and
// takes no prefix: 0x51 in base 16 stops at the x and is refused. *out is written only on success.
bool ParseUnsigned(const Token& t, int base, uint64_t max, uint64_t* out) {
  if (t.quoted || t.text.empty()) return false;
  uint64_t v = 0;
  const char* first = t.text.data();
  const char* last = first + t.text.size();
  auto [ptr, ec] = std::from_chars(first, last, v, base);
  if (ec != std::errc() || ptr != last || v > max) return false;
  *out = v;
  return true;
}

class LineParser {
 public:
  LineParser(MachineSpec* spec, std::string* problem) : spec_(spec), problem_(problem) {}

  // Needs at least one token, as t[0] is read unchecked. Each handler returns true, or false with
  // the problem text set.
  bool Directive(const std::vector<Token>& t) {
    const std::string& d = t[0].text;
    if (t[0].quoted) return Fail("a line must start with a directive");
    if (d == "interface") return Interface(t);
    if (d == "ipmi-version") return Hex8(t, &spec_->ipmiVersion);
    if (d == "sel-version") return Hex8(t, &spec_->selVersion);
    if (d == "sel-free") return Decimal(t, 0xFFFF, &spec_->selFree);
    if (d == "sel-add-time") return Hex32(t, &spec_->selAddTime);
    if (d == "sel-erase-time") return Hex32(t, &spec_->selEraseTime);
    if (d == "erase-polls") return Decimal(t, 1000000, &spec_->erasePolls);
    if (d == "cpu") return Cpu(t);
    if (d == "dimm") return Dimm(t);
    if (d == "sel") return Sel(t);
    if (d == "sdr") return Sdr(t);
    if (d == "sdr-max-read") return Decimal(t, 255, &spec_->sdrMaxRead);
    if (d == "sdr-add-time") return Hex32(t, &spec_->sdrAddTime);
    if (d == "sdr-erase-time") return Hex32(t, &spec_->sdrEraseTime);
    if (d == "sel-add-after") return SelAddAfter(t);
    if (d == "sel-clear-after") return SelClearAfter(t);
    // The assignment yields true, so the result is that of Count, and the flag is set only when no
    // value follows the word.
    if (d == "sel-wrap") return Count(t, 1) && (spec_->selWrap = true);
    if (d == "fault") return Fault(t);
    return Fail("unknown directive '" + d + "'");
  }

 private:
  // Returns false in every case, so that a handler can report and stop in one return statement.
  bool Fail(std::string what) {
    *problem_ = std::move(what);
    return false;
  }
  // n counts the directive itself, hence n - 1 in the message. In a fault line the kind counts as
  // a value: "fault stuck" is checked with n = 2.
  bool Count(const std::vector<Token>& t, size_t n) {
    if (t.size() == n) return true;
    return Fail("'" + t[0].text + "' takes " + std::to_string(n - 1) + " value" + (n == 2 ? "" : "s"));
  }
  bool Hex(const Token& t, uint64_t max, uint64_t* v, const char* what) {
    if (ParseUnsigned(t, 16, max, v)) return true;
    return Fail("'" + t.text + "' is not a " + what);
  }
  bool Hex8(const std::vector<Token>& t, uint8_t* out) {
    uint64_t v;
    if (!Count(t, 2) || !Hex(t[1], 0xFF, &v, "hexadecimal byte")) return false;
    *out = static_cast<uint8_t>(v);
    return true;
  }
  bool Hex32(const std::vector<Token>& t, uint32_t* out) {
    uint64_t v;
    if (!Count(t, 2) || !Hex(t[1], 0xFFFFFFFF, &v, "32-bit hexadecimal number")) return false;
    *out = static_cast<uint32_t>(v);
    return true;
  }
  bool Decimal(const std::vector<Token>& t, uint64_t max, uint32_t* out) {
    uint64_t v;
    if (!Count(t, 2)) return false;
    // The callers' limits all fit in 32 bits, so the cast below loses nothing.
    if (!ParseUnsigned(t[1], 10, max, &v))
      return Fail("'" + t[1].text + "' is not a decimal number up to " + std::to_string(max));
    *out = static_cast<uint32_t>(v);
    return true;
  }
  // For handlers that take several values and have checked the token count themselves.
  bool Decimal(const Token& t, uint64_t max, uint32_t* out) {
    uint64_t v;
    if (!ParseUnsigned(t, 10, max, &v))
      return Fail("'" + t.text + "' is not a decimal number up to " + std::to_string(max));
    *out = static_cast<uint32_t>(v);
    return true;
  }
  // A count of requests after which a fault starts: 1 or more.
  bool Positive(const Token& t, uint32_t* out) {
    uint64_t v;
    // Zero is refused because in the spec it means that the fault never happens.
    if (!ParseUnsigned(t, 10, 0xFFFFFFFF, &v) || v == 0)
      return Fail("'" + t.text + "' is not a decimal count from 1");
    *out = static_cast<uint32_t>(v);
    return true;
  }
  bool Text(const Token& t, std::string* out) {
    if (!t.quoted) return Fail("expected a quoted string, found '" + t.text + "'");
    // The limit counts bytes: 64 pass, 65 do not.
    if (t.text.size() > kMachineStringMax)
      return Fail("string longer than " + std::to_string(kMachineStringMax) + " characters");
    *out = t.text;
    return true;
  }
  bool Interface(const std::vector<Token>& t) {
    if (!Count(t, 2)) return false;
    if (t[1].text == "kcs" && !t[1].quoted)
      spec_->interface = SimInterface::Kcs;
    else if (t[1].text == "ssif" && !t[1].quoted)
      spec_->interface = SimInterface::Ssif;
    else if (t[1].text == "none" && !t[1].quoted)
      spec_->interface = SimInterface::None;
    else
      return Fail("interface must be kcs, ssif or none, not '" + t[1].text + "'");
    return true;
  }
  bool Cpu(const std::vector<Token>& t) {
    std::string socket;
    if (!Count(t, 2) || !Text(t[1], &socket)) return false;
    // Tested before the push, so equality is enough: the 64th line is still stored and the 65th
    // fails.
    if (spec_->cpus.size() == kMachineCpuMax) return Fail("too many cpu lines");
    spec_->cpus.push_back(socket);
    return true;
  }
  bool Dimm(const std::vector<Token>& t) {
    std::string device, bank;
    if (!Count(t, 3) || !Text(t[1], &device) || !Text(t[2], &bank)) return false;
    if (spec_->dimms.size() == kMachineDimmMax) return Fail("too many dimm lines");
    spec_->dimms.emplace_back(device, bank);
    return true;
  }
  // The 16 record bytes of tokens t[first..]: blanks may stand between
  // bytes, never inside one.
  bool RecordBytes(const std::vector<Token>& t, size_t first, std::array<uint8_t, 16>* record) {
    std::string digits;
    for (size_t i = first; i < t.size(); ++i) {
      if (t[i].quoted) return Fail("a sel record is hexadecimal bytes");
      // Checked for each token, not for the sum: "010 002" has an even number of digits in all,
      // but its first blank falls inside a byte.
      if (t[i].text.size() % 2) return Fail("'" + t[i].text + "' splits a byte");
      digits += t[i].text;
    }
    if (digits.size() != 32) return Fail("a sel record needs exactly 16 bytes");
    for (size_t i = 0; i < 16; ++i) {
      uint64_t v;
      // Two digits at a time go through the common number check, which also refuses signs and
      // other characters.
      if (!ParseUnsigned(Token{digits.substr(2 * i, 2), false}, 16, 0xFF, &v)) {
        std::string what = "'";  // built piecewise: GCC 12 misreads the + chain at -O3
        what.append(digits, 2 * i, 2).append("' is not a hexadecimal byte");
        return Fail(what);
      }
      (*record)[i] = static_cast<uint8_t>(v);
    }
    return true;
  }
  bool Sel(const std::vector<Token>& t) {
    std::array<uint8_t, 16> record{};
    if (!RecordBytes(t, 1, &record)) return false;
    // The id is stored low byte first: a record starting 34 12 has id 1234h.
    const uint16_t id = static_cast<uint16_t>(record[0] | (record[1] << 8));
    // A Get SEL Entry request uses these two values for the first and the last record, so a record
    // with such an id could not be asked for by it.
    if (id == 0x0000 || id == 0xFFFF) return Fail("record id 0000 and FFFF are reserved");
    // insert reports false for an id already in the set. Ids must be unique because the simulated
    // BMC finds a record by its id alone.
    if (!ids_.insert(id).second) return Fail("duplicate record id");
    if (spec_->records.size() == kMachineRecordMax) return Fail("too many sel records");
    spec_->records.push_back(record);
    return true;
  }
  // A whole SDR record: its header's length byte must count the bytes after
  // the header, and its id must be new.
  bool Sdr(const std::vector<Token>& t) {
    std::string digits;
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i].quoted) return Fail("an sdr record is hexadecimal bytes");
      if (t[i].text.size() % 2) return Fail("'" + t[i].text + "' splits a byte");
      digits += t[i].text;
    }
    std::vector<uint8_t> record;
    // Each token had an even length, so the last pair is complete too.
    for (size_t i = 0; i < digits.size(); i += 2) {
      uint64_t v;
      if (!ParseUnsigned(Token{digits.substr(i, 2), false}, 16, 0xFF, &v)) {
        std::string what = "'";
        what.append(digits, i, 2).append("' is not a hexadecimal byte");
        return Fail(what);
      }
      record.push_back(static_cast<uint8_t>(v));
    }
    // Must come before the length test, which reads record[4].
    if (record.size() < 5) return Fail("an sdr record needs its 5-byte header");
    // A length byte of 03 asks for 8 bytes in all: the header's 5 and 3 more.
    if (record.size() != 5u + record[4]) {
      std::string what = "the sdr record's length byte says ";  // built piecewise, as above
      what.append(std::to_string(record[4])).append(" bytes follow the header, not ");
      what.append(std::to_string(record.size() - 5));
      return Fail(what);
    }
    const uint16_t id = static_cast<uint16_t>(record[0] | (record[1] << 8));
    // Id 0000 is allowed here, unlike in a sel line. FFFF is not, as it marks the end of the chain
    // in Get SDR answers.
    if (id == 0xFFFF) return Fail("sdr record id FFFF is reserved");
    if (!sdrIds_.insert(id).second) return Fail("duplicate sdr record id");
    if (spec_->sdrRecords.size() == kMachineSdrMax) return Fail("too many sdr records");
    spec_->sdrRecords.push_back(std::move(record));
    return true;
  }
  bool Timed(const Token& t, TimedSelChange* change) {
    if (spec_->timedChanges.size() == kMachineTimedMax) return Fail("too many timed sel changes");
    // The limit is 24 hours in milliseconds.
    return Decimal(t, 86400000, &change->afterMs);
  }
  // Kept in time order; changes due at the same time in file order.
  void AddTimed(const TimedSelChange& change) {
    auto& all = spec_->timedChanges;
    // upper_bound finds the first change that is strictly later, so a new change at 200 goes
    // behind those already at 200. The BMC applies changes from the front and stops at the first
    // one not yet due, which works only on a sorted list.
    auto at = std::upper_bound(all.begin(), all.end(), change.afterMs,
                               [](uint32_t ms, const TimedSelChange& c) { return ms < c.afterMs; });
    all.insert(at, change);
  }
  bool SelAddAfter(const std::vector<Token>& t) {
    TimedSelChange change;
    // Only the minimum is checked here, since the bytes may be grouped freely; RecordBytes then
    // insists on exactly 16.
    if (t.size() < 3) return Fail("'sel-add-after' takes milliseconds and 16 bytes");
    // The id bytes are not checked, because the BMC overwrites them when it adds the record.
    if (!Timed(t[1], &change) || !RecordBytes(t, 2, &change.record)) return false;
    AddTimed(change);
    return true;
  }
  bool SelClearAfter(const std::vector<Token>& t) {
    TimedSelChange change;
    // The record stays all zeros and is not read for a clear.
    change.clear = true;
    if (!Count(t, 2) || !Timed(t[1], &change)) return false;
    AddTimed(change);
    return true;
  }
  bool Fault(const std::vector<Token>& t) {
    if (t.size() < 2) return Fail("'fault' needs a kind");
    const std::string& kind = t[1].text;
    uint64_t a, b;
    if (kind == "stuck") {
      if (!Count(t, 2)) return false;
      spec_->stuck = true;
      return true;
    }
    if (kind == "cc" || kind == "wrong-cmd" || kind == "cc-with-data") {
      // The checks run from left to right, so a and b are both set once this line is passed.
      if (!Count(t, 4) || !Hex(t[2], 0xFF, &a, "command byte") || !Hex(t[3], 0xFF, &b, "byte")) return false;
      auto& faults = kind == "cc"          ? spec_->completionCodeFaults
                     : kind == "wrong-cmd" ? spec_->wrongCommandFaults
                                           : spec_->completionCodeWithDataFaults;
      // A later line for the same command replaces the earlier one.
      faults[static_cast<uint8_t>(a)] = static_cast<uint8_t>(b);
      return true;
    }
    if (kind == "short") {
      if (!Count(t, 3) || !Hex(t[2], 0xFF, &a, "command byte")) return false;
      spec_->shortFaults.insert(static_cast<uint8_t>(a));
      return true;
    }
    if (kind == "entry-mismatch") {
      if (!Count(t, 4) || !Hex(t[2], 0xFFFF, &a, "record id")) return false;
      // This count is hexadecimal, unlike those of the faults below: 10 means 16 wrong answers.
      if (!Hex(t[3], 0xFFFFFFFF, &b, "hexadecimal count")) return false;
      spec_->entryMismatchFaults[static_cast<uint16_t>(a)] = static_cast<uint32_t>(b);
      return true;
    }
    if (kind == "add-during-read") {
      if (!Count(t, 4) || !Positive(t[2], &spec_->addDuringReadAfter)) return false;
      return Decimal(t[3], kMachineRecordMax, &spec_->addDuringReadCount);
    }
    if (kind == "sdr-reservation-lost") return Count(t, 3) && Positive(t[2], &spec_->sdrReservationLostAfter);
    if (kind == "clear-during-read") return Count(t, 3) && Positive(t[2], &spec_->clearDuringReadAfter);
    if (kind == "silent") {
      if (!Count(t, 4) || !Positive(t[2], &spec_->silentAfter)) return false;
      return Decimal(t[3], 86400000, &spec_->silentMs);
    }
    return Fail("unknown fault '" + kind + "'");
  }

  // Both are borrowed and must outlive the parser.
  MachineSpec* spec_;
  std::string* problem_;
  // SEL and SDR ids are kept apart, so the same id may occur once in each.
  std::set<uint16_t> ids_;
  std::set<uint16_t> sdrIds_;
};

}  // namespace

bool MachineParse(std::string_view text, const std::string& name, MachineSpec* out, std::string* error) {
  MachineSpec spec;
  std::string problem;
  LineParser parser(&spec, &problem);
  size_t lineNumber = 0;
  // Left in place, the mark would become part of the first word, and that directive would be
  // unknown.
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // a UTF-8 byte order mark
  // pos may equal the size: an empty text, or the rest after a final newline, counts as one blank
  // line and passes.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    std::vector<Token> tokens;
    bool ok = true;
    // Tested before the split, because a NUL is not a blank and would end up inside a word or
    // string.
    if (line.find('\0') != std::string_view::npos) {
      problem = "NUL byte in the line";
      ok = false;
    } else {
      // A blank or comment-only line gives no tokens and must not reach Directive.
      ok = Tokenize(line, &tokens, &problem) && (tokens.empty() || parser.Directive(tokens));
    }
    if (!ok) {
      *error = name + ":" + std::to_string(lineNumber) + ": " + problem;
      return false;
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  *out = std::move(spec);
  return true;
}
