// The system's journal: one structured entry at a time, through libsystemd
// where the build found it, else through syslog(3).
#pragma once
#include <string>
#include <vector>

struct JournalField {
  std::string name;   // upper case letters, digits and '_'
  std::string value;  // any bytes
};

// Syslog priorities, as PRIORITY= carries them.
inline constexpr int kPriorityCrit = 2;
inline constexpr int kPriorityErr = 3;
inline constexpr int kPriorityWarning = 4;
inline constexpr int kPriorityNotice = 5;
inline constexpr int kPriorityInfo = 6;
inline constexpr int kPriorityDebug = 7;

class Journal {
 public:
  virtual ~Journal() = default;
  // One entry; false when it did not reach the journal (its socket is gone
  // or refuses): the caller keeps the entry and tries again later.
  virtual bool Send(const std::vector<JournalField>& fields) = 0;
  // False for the syslog(3) fallback, which keeps MESSAGE and PRIORITY only.
  virtual bool Structured() const = 0;
};

Journal& SystemJournal();
// null restores the system's.
void SetSystemJournal(Journal* journal);
