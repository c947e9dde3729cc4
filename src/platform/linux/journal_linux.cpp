// The journal through libsystemd's native protocol when the build links it
// (KESTRIX_HAVE_LIBSYSTEMD), else through syslog(3).
#include "platform/journal.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <syslog.h>

#include <cstdlib>

#ifdef KESTRIX_HAVE_LIBSYSTEMD
#define SD_JOURNAL_SUPPRESS_LOCATION  // no source file names in the entries
#include <systemd/sd-journal.h>
#endif

namespace {

#ifdef KESTRIX_HAVE_LIBSYSTEMD
constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

class NativeJournal final : public Journal {
 public:
  bool Send(const std::vector<JournalField>& fields) override {
    // libsystemd drops an entry without a word when the socket is missing:
    // look first, so that the entry waits instead.
    struct stat st {};
    if (::stat(kJournalSocket, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    std::vector<std::string> items;
    items.reserve(fields.size());
    std::vector<iovec> iov;
    iov.reserve(fields.size());
    for (const JournalField& f : fields) {
      items.push_back(f.name + "=" + f.value);
      iov.push_back(iovec{items.back().data(), items.back().size()});
    }
    return sd_journal_sendv(iov.data(), static_cast<int>(iov.size())) >= 0;
  }
  bool Structured() const override { return true; }
};
using DefaultJournal = NativeJournal;
#else
class SyslogJournal final : public Journal {
 public:
  bool Send(const std::vector<JournalField>& fields) override {
    if (!opened_) {
      ::openlog("kestrix", LOG_PID, LOG_DAEMON);
      opened_ = true;
    }
    int priority = LOG_INFO;
    const std::string* message = nullptr;
    for (const JournalField& f : fields) {
      if (f.name == "MESSAGE") message = &f.value;
      if (f.name == "PRIORITY") priority = std::atoi(f.value.c_str()) & LOG_PRIMASK;
    }
    ::syslog(priority, "%s", message ? message->c_str() : "");
    return true;
  }
  bool Structured() const override { return false; }

 private:
  bool opened_ = false;
};
using DefaultJournal = SyslogJournal;
#endif

DefaultJournal g_system;
Journal* g_journal = &g_system;

}  // namespace

Journal& SystemJournal() { return *g_journal; }
void SetSystemJournal(Journal* journal) { g_journal = journal ? journal : &g_system; }
