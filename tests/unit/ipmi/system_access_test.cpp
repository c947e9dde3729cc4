/*
 * Checks what happens when Linux refuses port access, and how a lock file keeps two instances from
 * driving the registers at once. The second instance is played by another open descriptor of the
 * same file: flock locks belong to the open file, so the two conflict even within one process.
 * Waits run on a virtual clock, which lets a test measure a timeout of many seconds without
 * spending it. Ports, clock and lock path are process-wide, so each test sets them first and
 * resets the clock and lock path it changed before it ends.
 */
#include <algorithm>
// The Linux port backend's refused path and the exchange lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fake_interface.h"
#include "ipmi/bmc.h"
#include "ipmi/interface_select.h"
#include "platform/hw_lock.h"
#include "platform/linux/port_io_linux.h"
#include "sim_fixture.h"

namespace {

std::vector<std::pair<unsigned long, unsigned long>> g_requests;

// Takes the same arguments as ioperm and fails as it does for an unprivileged caller, noting each
// range asked for.
int Refuse(unsigned long from, unsigned long count, int) {
  g_requests.emplace_back(from, count);
  errno = EPERM;
  return -1;
}

TEST(LinuxPorts, RefusedAccessBehavesAsAbsentHardwareAndSaysSoOnce) {
  g_requests.clear();
  // The pipe stands in for the error output, so the message can be read back.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::unique_ptr<PortIo> ports = MakeLinuxPorts(Refuse, pipeFds[1]);
  SetPorts(ports.get());
  VirtualClock clock;
  SetSystemClock(&clock);

  Bmc bmc;
  EXPECT_EQ(BmcSelectInterface(bmc), TransportResult::NoInterface);
  // Refused reads return all bits set, as an empty bus would. These accesses come after selection
  // and must cause neither a second request nor a second message, which the counts below check.
  EXPECT_EQ(ports->In8(0xCA3), 0xFF);
  EXPECT_EQ(ports->In32(0xCFC), 0xFFFFFFFFu);
  ports->Out8(0xCA3, 0x61);

  // With the write end closed, the read returns 0 if nothing was written, where it would otherwise
  // block.
  close(pipeFds[1]);
  std::string message(256, '\0');
  const ssize_t n = read(pipeFds[0], message.data(), message.size());
  close(pipeFds[0]);
  message.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (geteuid() == 0)  // root refused by the system: the answer is named
    EXPECT_EQ(message.rfind("kestrix: the system refused access to the I/O ports (", 0), 0u) << message;
  else
    EXPECT_EQ(message,
              "kestrix: no permission for I/O ports; run as root, or load the kernel's IPMI driver "
              "(ipmi_si, ipmi_devintf) and get read-write access to /dev/ipmi0\n");
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one line";
  ASSERT_EQ(g_requests.size(), 1u) << "asked once, then taken as refused";
  // Two ports from 0xCA2, which covers 0xCA2 and 0xCA3.
  EXPECT_EQ(g_requests[0], std::make_pair(0xCA3ul - 1, 2ul)) << "the KCS pair is asked for first";
  EXPECT_LT(clock.Milliseconds(), 10u) << "absent hardware is found without waiting";

  SetPorts(nullptr);
  SetSystemClock(nullptr);
}

TEST(HwLock, AnotherHolderEndsTheWaitInTime) {
  SetPorts(nullptr);  // the lock only guards the real registers
  VirtualClock clock;
  SetSystemClock(&clock);
  char scratch[] = "/tmp/kestrix-lock-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  // The run directory does not exist yet; the first acquire has to make it.
  HwLockUseDirectory(std::string(scratch) + "/run");
  ASSERT_TRUE(HwLockAcquire());
  // This acquire and release only settle the path and create the file, so that the open below
  // works without O_CREAT.
  HwLockRelease();
  const std::string path = HwLockFilePath();
  ASSERT_EQ(path, std::string(scratch) + "/run/ipmi.lock");

  const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  // The wait passes on the virtual clock, between 10 and 30 seconds of it.
  EXPECT_FALSE(HwLockAcquire());
  EXPECT_GE(clock.Milliseconds(), 10000u);
  EXPECT_LE(clock.Milliseconds(), 30000u);

  ASSERT_EQ(flock(other, LOCK_UN), 0);
  ASSERT_TRUE(HwLockAcquire());
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "held during the exchange";
  HwLockRelease();
  // This probe keeps the lock, so the simulated case below runs while someone else holds it.
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "released after it";

  // Simulated ports need no lock, whoever holds it.
  {
    std::string error;
    auto machine = SimMachineFromText("", &error);
    ASSERT_TRUE(machine);
    machine->Install();
    EXPECT_TRUE(HwLockAcquire());
    HwLockRelease();
  }
  close(other);
  HwLockUseFiles({});
  // Contents go first, because rmdir removes only empty directories.
  unlink(path.c_str());
  rmdir((std::string(scratch) + "/run").c_str());
  rmdir(scratch);
  SetSystemClock(nullptr);
}

// The lock directory: made when missing (0700); refused, and the registers
// with it, when another user made it first, when others may enter it, when
// it is a link, or when the lock file in it is not a plain file of ours.
TEST(HwLock, TheLockDirectoryIsThisUsersAlone) {
  SetPorts(nullptr);
  VirtualClock clock;
  SetSystemClock(&clock);
  char scratch[] = "/tmp/kestrix-lock-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string run = std::string(scratch) + "/run", elsewhere = std::string(scratch) + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  const bool root = geteuid() == 0;
  // Each case plants something at the run path and states whether the lock may then be used. The
  // table order does not matter, as the path is removed after each round.
  const struct {
    const char* what;
    // Giving a file to another user takes root, so these cases are skipped for anyone else.
    bool needsRoot;
    std::function<void()> plant;
    bool usable;
  } cases[] = {
      {"missing: made", false, [] {}, true},
      {"ours, 0700", false, [&] { mkdir(run.c_str(), 0700); }, true},
      {"ours, 0755", false, [&] { mkdir(run.c_str(), 0755); }, false},
      {"ours, 1777", false, [&] { mkdir(run.c_str(), 0700), chmod(run.c_str(), 01777); }, false},
      {"another user's, 0700", true, [&] { mkdir(run.c_str(), 0700); ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0); }, false},
      {"a link to a directory of ours", false, [&] { ASSERT_EQ(symlink(elsewhere.c_str(), run.c_str()), 0); }, false},
      {"a file", false, [&] { close(open(run.c_str(), O_CREAT | O_WRONLY, 0600)); }, false},
      {"a planted lock link", false,
       [&] {
         mkdir(run.c_str(), 0700);
         // The link dangles: creating the lock file through it would make "x" in elsewhere, and
         // the count of entries there would show it.
         ASSERT_EQ(symlink((elsewhere + "/x").c_str(), (run + "/ipmi.lock").c_str()), 0);
       },
       false},
      {"a planted lock file of another user", true,
       [&] {
         mkdir(run.c_str(), 0700);
         close(open((run + "/ipmi.lock").c_str(), O_CREAT | O_WRONLY, 0600));
         ASSERT_EQ(chown((run + "/ipmi.lock").c_str(), 65534, 65534), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;
    c.plant();
    HwLockUseDirectory(run);
    std::string why;
    EXPECT_EQ(HwLockAvailable(&why), c.usable) << why;
    EXPECT_EQ(HwLockAcquire(), c.usable);
    // Called after a failed acquire too, which must be harmless.
    HwLockRelease();
    EXPECT_EQ(std::string(HwLockFilePath()).empty(), !c.usable);
    // The clock runs on across the cases, so this bounds the time of all rounds so far and not
    // just this one.
    EXPECT_LT(clock.Milliseconds(), 1000u) << "a refusal does not wait";
    struct stat st {};
    if (c.usable) {
      // lstat looks at the path itself and would not follow a link. The mask 07777 also covers the
      // sticky and set-id bits.
      ASSERT_EQ(lstat(run.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere), {}), 0) << "nothing made through a link";
    // Removes a link without touching its target, so elsewhere is still there for the next case.
    std::filesystem::remove_all(run);
  }
  HwLockUseFiles({});
  std::filesystem::remove_all(scratch);
  SetSystemClock(nullptr);
}

// The Bmc holds the lock around each exchange over the registers; an
// interface that does not drive them needs none.
TEST(HwLock, BmcExchangesOverTheRegistersWaitForTheLock) {
  SetPorts(nullptr);
  VirtualClock clock;
  SetSystemClock(&clock);
  char dir[] = "/tmp/kestrix-lock-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/bmc.lock";
  HwLockUseFiles({path});
  ASSERT_TRUE(HwLockAcquire());
  HwLockRelease();
  ASSERT_EQ(std::string(HwLockFilePath()), path);
  const int other = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);

  IpmiRequest request{};
  request.rsAddr = 0x20;
  request.netFn = 0x06;
  request.cmd = 0x01;
  // A busy lock stops only the interface that drives registers. In the first case the exchange
  // ends as LockBusy and the fake sees no request; in the other two it gets exactly one.
  struct Case {
    bool drivesRegisters, heldElsewhere;
    TransportResult result;
  } cases[] = {{true, true, TransportResult::LockBusy},
               {false, true, TransportResult::Ok},
               {true, false, TransportResult::Ok}};
  for (const Case& c : cases) {
    // Locking again through a descriptor that already holds the lock succeeds, so the second case
    // can follow the first without an unlock.
    ASSERT_EQ(flock(other, c.heldElsewhere ? LOCK_EX | LOCK_NB : LOCK_UN), 0);
    auto owned = std::make_unique<FakeInterface>(c.drivesRegisters);
    // The Bmc takes ownership on the next line; this pointer stays valid while that Bmc lives.
    FakeInterface* fake = owned.get();
    Bmc bmc(std::move(owned));
    IpmiResponse response{};
    EXPECT_EQ(bmc.Transact(request, response), c.result) << c.drivesRegisters << c.heldElsewhere;
    EXPECT_EQ(fake->requests.size(), c.result == TransportResult::Ok ? 1u : 0u)
        << c.drivesRegisters << c.heldElsewhere;
  }
  // The last case ran with the lock free here, so success shows that the Bmc gave it back.
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "released after the exchange";

  close(other);
  HwLockUseFiles({});
  unlink(path.c_str());
  rmdir(dir);
  SetSystemClock(nullptr);
}

// A lock file of its own, and another open file of it that stands for a
// second instance.
class OperationLockTest : public ::testing::Test {
 protected:
  // The clock of the operation: each sleep is a moment in which the other
  // instance, waiting for the registers, tries the lock.
  class WaiterClock : public VirtualClock {
   public:
    explicit WaiterClock(OperationLockTest& test) : test_(test) {}
    // Time moves on first, then the other instance makes one attempt that does not block. If it
    // gets the lock, that counts as a turn and the lock is given back at once, so the operation
    // can take it again.
    void SleepMs(uint32_t ms) override {
      VirtualClock::SleepMs(ms);
      if (test_.waiting && flock(test_.other, LOCK_EX | LOCK_NB) == 0) {
        ++test_.turns;
        flock(test_.other, LOCK_UN);
      }
    }

   private:
    OperationLockTest& test_;
  };

  void SetUp() override {
    SetPorts(nullptr);  // the lock only guards the real registers
    SetSystemClock(&clock);
    ASSERT_NE(mkdtemp(dir), nullptr);
    path = std::string(dir) + "/bmc.lock";
    HwLockUseFiles({path});
    // Creates the file and settles its path before the second descriptor is opened on it.
    ASSERT_TRUE(HwLockAcquire());
    HwLockRelease();
    ASSERT_EQ(std::string(HwLockFilePath()), path);
    other = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // True makes it count as driving the registers, without which the Bmc would take no lock.
    auto owned = std::make_unique<FakeInterface>(true);
    fake = owned.get();
    bmc = Bmc(std::move(owned));
  }
  void TearDown() override {
    // Closing the descriptor also drops a lock that a test left on it.
    close(other);
    HwLockUseFiles({});
    unlink(path.c_str());
    rmdir(dir);
    SetSystemClock(nullptr);
  }
  TransportResult Exchange() {
    IpmiRequest request{};
    request.rsAddr = 0x20;
    request.netFn = 0x0A;
    request.cmd = 0x43;
    IpmiResponse response{};
    return bmc.Transact(request, response);
  }
  // Whether another instance could take the lock now.
  bool Free() {
    // The probe undoes itself, so it can be used between exchanges. It means something only while
    // other holds no lock itself, since locking again through the same descriptor would succeed.
    if (flock(other, LOCK_EX | LOCK_NB) != 0) return false;
    flock(other, LOCK_UN);
    return true;
  }

  WaiterClock clock{*this};
  // mkdtemp writes the final name over the X's in place, so this has to be a writable array.
  char dir[32] = "/tmp/kestrix-lock-XXXXXX";
  std::string path;
  int other = -1;
  bool waiting = true;  // the other instance tries the lock in each sleep
  int turns = 0;
  // Owned by bmc; kept to script replies and count the requests that got through.
  FakeInterface* fake = nullptr;
  Bmc bmc;
};

TEST_F(OperationLockTest, HeldFromTheFirstExchangeToTheEnd) {
  {
    // Nested scopes share one hold. The inner scope's end must not release it, and only the end of
    // this outer one does.
    const BmcOperation operation(bmc);
    EXPECT_TRUE(Free()) << "nothing is taken before the first exchange";
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Exchange(), TransportResult::Ok);
      EXPECT_FALSE(Free()) << "held between the exchanges";
    }
    {
      const BmcOperation inner(bmc);
      EXPECT_EQ(Exchange(), TransportResult::Ok);
    }
    EXPECT_FALSE(Free()) << "an inner scope keeps the outer one's hold";
    EXPECT_TRUE(bmc.HoldsLock());
  }
  EXPECT_TRUE(Free()) << "let go at the end";
  EXPECT_FALSE(bmc.HoldsLock());
  // Three exchanges in the loop and one in the inner scope.
  EXPECT_EQ(fake->requests.size(), 4u);
  EXPECT_EQ(Exchange(), TransportResult::Ok);
  EXPECT_TRUE(Free()) << "outside an operation each exchange lets it go";
}

TEST_F(OperationLockTest, AFailedExchangeLetsGoAtOnce) {
  // One scripted failure; the exchange after it finds no scripted reply left and succeeds.
  fake->replies = {FakeInterface::Failure(TransportResult::KcsTimeout)};
  const BmcOperation operation(bmc);
  EXPECT_EQ(Exchange(), TransportResult::KcsTimeout);
  EXPECT_TRUE(Free()) << "a BMC that does not answer keeps nobody waiting";
  EXPECT_EQ(Exchange(), TransportResult::Ok);
  EXPECT_FALSE(Free()) << "the next exchange takes it again";
}

TEST_F(OperationLockTest, AnotherInstanceGetsATurnEverySlice) {
  const BmcOperation operation(bmc);
  // 2000 exchanges of 1 ms each: four slices of 500 ms.
  for (int i = 0; i < 2000; ++i) {
    // The lock is handed over at the start of an exchange that finds its slice used up. Slices end
    // near 500, 1000 and 1500 ms with an exchange still to come, but the fourth ends after the
    // last one, which leaves 3 turns.
    ASSERT_EQ(Exchange(), TransportResult::Ok);
    // Holds right after a turn as well: the lock has been taken back before the exchange returns.
    EXPECT_FALSE(Free()) << i;
    clock.Advance(1);
  }
  EXPECT_EQ(turns, 3) << "a turn after each full slice";
  EXPECT_EQ(fake->requests.size(), 2000u);
}

TEST_F(OperationLockTest, HeldElsewhereTheOperationWaitsAsLongAsAnExchange) {
  // Needed here: the clock's attempt in each sleep would succeed, since other already holds the
  // lock, and its unlock would then give away the hold this test depends on.
  waiting = false;
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  const BmcOperation operation(bmc);
  const uint64_t before = clock.Milliseconds();
  EXPECT_EQ(Exchange(), TransportResult::LockBusy);
  EXPECT_GE(clock.Milliseconds() - before, 10000u);
  EXPECT_LE(clock.Milliseconds() - before, 30000u);
  EXPECT_TRUE(fake->requests.empty());
  ASSERT_EQ(flock(other, LOCK_UN), 0);
  // A timed-out wait does not spoil the operation; the same scope takes the lock once it is free.
  EXPECT_EQ(Exchange(), TransportResult::Ok);
  EXPECT_TRUE(bmc.HoldsLock());
  EXPECT_FALSE(Free());
}

TEST(HwLock, PlantedNamesAreNotUsed) {
  SetPorts(nullptr);
  VirtualClock clock;
  SetSystemClock(&clock);
  char dir[] = "/tmp/kestrix-lock-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir, target = d + "/target", good = d + "/good.lock";
  const int t = open(target.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(t, 0);
  close(t);
  // Each planted name fails in its own way: a link, something that is not a regular file, and a
  // second name for a file of ours. The last has the right owner and mode, so only its link count
  // of two gives it away.
  ASSERT_EQ(symlink(target.c_str(), (d + "/symlink.lock").c_str()), 0);
  ASSERT_EQ(mkfifo((d + "/fifo.lock").c_str(), 0600), 0);
  ASSERT_EQ(link(target.c_str(), (d + "/hardlink.lock").c_str()), 0);
  std::vector<std::string> planted = {"symlink.lock", "fifo.lock", "hardlink.lock"};
  if (geteuid() == 0) {  // a file another user made first
    const int f = open((d + "/foreign.lock").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(f, 0);
    ASSERT_EQ(fchown(f, 65534, 65534), 0);
    close(f);
    planted.push_back("foreign.lock");
  }
  for (const std::string& name : planted) {
    // Files are tried in order, so the planted name comes first and the good one shows that the
    // search goes on.
    HwLockUseFiles({d + "/" + name, good});
    EXPECT_TRUE(HwLockAcquire()) << name;
    HwLockRelease();
    EXPECT_EQ(std::string(HwLockFilePath()), good) << name << " must be passed over";
    // With no good file to fall back on, the acquire must fail and the path stay empty.
    HwLockUseFiles({d + "/" + name});
    EXPECT_FALSE(HwLockAcquire()) << name << ": no usable file, the registers are left alone";
    EXPECT_EQ(std::string(HwLockFilePath()), "") << name;
  }
  struct stat st {};
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  // The hard link shares this file, so a size of 0 also shows that nothing was written through
  // that name.
  EXPECT_EQ(st.st_size, 0) << "the symlink's target is untouched";

  // Our own file that others could open is closed to them before use.
  const std::string open644 = d + "/open.lock";
  const int f = open(open644.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(f, 0);
  // Set by fchmod so that the umask cannot narrow it; the file must really be readable by others
  // before the lock code sees it.
  ASSERT_EQ(fchmod(f, 0644), 0);
  close(f);
  HwLockUseFiles({open644});
  EXPECT_TRUE(HwLockAcquire());
  HwLockRelease();
  EXPECT_EQ(std::string(HwLockFilePath()), open644);
  ASSERT_EQ(stat(open644.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  HwLockUseFiles({});
  // foreign.lock exists only in a root run; elsewhere its unlink fails and the result is ignored.
  for (const char* name : {"symlink.lock", "fifo.lock", "hardlink.lock", "foreign.lock", "open.lock",
                           "good.lock", "target"})
    unlink((d + "/" + name).c_str());
  rmdir(dir);
  SetSystemClock(nullptr);
}

}  // namespace
