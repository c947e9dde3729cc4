// Where /watch sends what it finds: each new SEL record as an event, and its
// own notes (warnings, outages) -- to the system journal, or as JSON lines
// to standard output or a file.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal.h"
#include "platform/service.h"
#include "sel/decoder.h"
#include "sel/sel_log.h"

struct WatchEvent {
  SelRecord record{};
  bool decoded = false;  // the text save makes a line of it; else no texts
  SelRow row;            // the five column texts when decoded
  int priority = kPriorityInfo;
};

// The record's texts as the text save makes them, `number` in column 0.
WatchEvent MakeWatchEvent(Decoder& decoder, const SelRecord& record, int32_t number);

// The syslog priority of a record: threshold and severity events that are
// non-recoverable crit, critical err, non-critical warning; everything else
// info; a deassertion one level lower.
int EventPriority(const uint8_t* record);
// "crit", "err", "warning", "notice", "info", "debug".
const char* PriorityName(int priority);

// MESSAGE, PRIORITY, SYSLOG_IDENTIFIER and the KESTRIX_* fields.
std::vector<JournalField> EventJournalFields(const WatchEvent& event, const std::string& bmc);

class WatchSink {
 public:
  virtual ~WatchSink() = default;
  // False when the output is gone for good (a closed pipe, a file that
  // cannot be written): the watch ends.
  virtual bool Event(const WatchEvent& event) = 0;
  virtual void Note(int priority, const std::u16string& text) = 0;
  // Opens its files again (SIGHUP).
  virtual void Reopen() {}
  // Sends what waits for an output that was away.
  virtual void Retry() {}
};

// Entries the journal sink keeps while the journal cannot be reached.
inline constexpr size_t kJournalWaitingMax = 4096;

class JournalSink final : public WatchSink {
 public:
  JournalSink(Journal& journal, std::string bmc, size_t waitingMax = kJournalWaitingMax)
      : journal_(journal), bmc_(std::move(bmc)), waitingMax_(waitingMax) {}
  bool Event(const WatchEvent& event) override;
  void Note(int priority, const std::u16string& text) override;
  void Retry() override;
  size_t Waiting() const { return waiting_.size(); }
  void SetBmc(std::string bmc) { bmc_ = std::move(bmc); }

 private:
  void Queue(std::vector<JournalField> fields);
  Journal& journal_;
  std::string bmc_;
  size_t waitingMax_;
  std::deque<std::vector<JournalField>> waiting_;
  uint64_t dropped_ = 0;  // since the journal last took an entry
};

// JSON lines, one per record, each written (and so flushed) as a whole;
// the notes go to standard error.
class JsonSink final : public WatchSink {
 public:
  using Writer = std::function<bool(std::string_view)>;
  explicit JsonSink(Writer writer, std::function<void()> reopen = {})
      : writer_(std::move(writer)), reopen_(std::move(reopen)) {}
  bool Event(const WatchEvent& event) override;
  void Note(int priority, const std::u16string& text) override;
  void Reopen() override {
    if (reopen_) reopen_();
  }

 private:
  Writer writer_;
  std::function<void()> reopen_;
};
