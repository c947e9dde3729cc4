// The kernel's IPMI device: requests go out with IPMICTL_SEND_COMMAND, the
// answers are waited for with poll and taken with IPMICTL_RECEIVE_MSG_TRUNC.
#include "platform/linux/ipmi_device_linux.h"

#include <fcntl.h>
#include <linux/ipmi.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/linux/port_io_linux.h"

namespace {

// The monotonic clock doesn't move when the system time is set, so a deadline built on it keeps
// its length. Parts of a millisecond are dropped: 5 s and 1,999,999 ns give 5001.
uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Owns the descriptor from construction to destruction. Copying is off because a second owner
// would close the same descriptor again.
class LinuxIpmiDevice final : public IpmiDevice {
 public:
  explicit LinuxIpmiDevice(int fd) : fd_(fd), poll_{fd, POLLIN, 0} {}
  ~LinuxIpmiDevice() override { ::close(fd_); }
  LinuxIpmiDevice(const LinuxIpmiDevice&) = delete;
  LinuxIpmiDevice& operator=(const LinuxIpmiDevice&) = delete;

  // Only hands the request to the driver; the answer comes later through Receive, and the msgid
  // set here is what ties the two together. Both address structures stand outside the branches
  // because req.addr points into one of them until the ioctl has run.
  IpmiDeviceResult Send(const IpmiDeviceRequest& request) override {
    ipmi_system_interface_addr system{};
    ipmi_ipmb_addr ipmb{};
    ipmi_req req{};
    if (request.address.ipmb) {
      ipmb.addr_type = IPMI_IPMB_ADDR_TYPE;
      ipmb.channel = request.address.channel;
      ipmb.slave_addr = request.address.slaveAddress;
      // A LUN has two bits, so higher ones are masked off: 5 becomes 1.
      ipmb.lun = request.address.lun & 3;
      req.addr = reinterpret_cast<unsigned char*>(&ipmb);
      req.addr_len = sizeof ipmb;
    } else {
      // The machine's own BMC is addressed here; channel and slave address in the request are
      // ignored on this path.
      system.addr_type = IPMI_SYSTEM_INTERFACE_ADDR_TYPE;
      system.channel = IPMI_BMC_CHANNEL;
      system.lun = request.address.lun & 3;
      req.addr = reinterpret_cast<unsigned char*>(&system);
      req.addr_len = sizeof system;
    }
    req.msgid = request.msgid;
    req.msg.netfn = request.netFn;
    req.msg.cmd = request.cmd;
    // The driver copies the bytes in; they are not written.
    req.msg.data = const_cast<unsigned char*>(request.data);
    req.msg.data_len = static_cast<unsigned short>(request.length < kIpmiDeviceRequestMax ? request.length
                                                                                          : kIpmiDeviceRequestMax);
    int r;
    // A signal can interrupt the call before it has done its work; that is no failure, so the same
    // request is tried again.
    do r = ::ioctl(fd_, IPMICTL_SEND_COMMAND, &req);
    while (r < 0 && errno == EINTR);
    return r < 0 ? IpmiDeviceResult::Failed : IpmiDeviceResult::Ok;
  }

  // One poll and one receive per message as a rule: the clock is read
  // again only when a wake-up brought nothing (a signal, another reader).
  IpmiDeviceResult Receive(uint32_t timeoutMs, IpmiDeviceMessage* message) override {
    // The deadline is fixed once, so wake-ups that bring nothing can't stretch the wait. With a
    // timeout of 1000 ms and an empty wake-up after 300 ms, the next poll waits 700.
    const uint64_t deadline = MonotonicMs() + timeoutMs;
    uint64_t wait = timeoutMs;
    for (bool again = false;; again = true) {
      if (again) {
        const uint64_t now = MonotonicMs();
        // This test must come before the subtraction: both values are unsigned, and a deadline
        // already passed would wrap to a huge wait.
        if (now >= deadline) return IpmiDeviceResult::TimedOut;
        wait = deadline - now;
      }
      poll_.revents = 0;
      const int ready = ::poll(&poll_, 1, static_cast<int>(wait));
      // Goes round the loop with the time that is left; it has to stand before the general failure
      // test, which would take a signal for a broken device.
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return IpmiDeviceResult::Failed;
      if (ready == 0) return IpmiDeviceResult::TimedOut;
      if (!(poll_.revents & POLLIN)) return IpmiDeviceResult::Failed;  // POLLERR, POLLHUP, POLLNVAL
      // The continue in this switch belongs to the for loop, so it sets `again` and the remaining
      // time is worked out anew.
      switch (Take(message)) {
        case Taken::Message: return IpmiDeviceResult::Ok;
        case Taken::Nothing: continue;  // someone else's wake-up: wait on
        case Taken::Error: return IpmiDeviceResult::Failed;
      }
    }
  }

 private:
  // Nothing is kept apart from Error because Receive goes on waiting after the first and gives up
  // after the second.
  enum class Taken { Message, Nothing, Error };

  // Takes one waiting message and translates it into the caller's structure. On Nothing or Error
  // the translated fields are left as they were, so the message counts only after Taken::Message.
  Taken Take(IpmiDeviceMessage* message) {
    // The general address type has room for whichever kind of sender the driver reports; its
    // addr_type decides further down how the bytes are read.
    ipmi_addr from{};
    ipmi_recv recv{};
    recv.addr = reinterpret_cast<unsigned char*>(&from);
    recv.addr_len = sizeof from;
    // The driver writes the payload straight into the caller's buffer, so its size is given as the
    // capacity and data_len comes back as the length.
    recv.msg.data = message->data;
    recv.msg.data_len = sizeof message->data;
    int r;
    do r = ::ioctl(fd_, IPMICTL_RECEIVE_MSG_TRUNC, &recv);
    while (r < 0 && errno == EINTR);
    bool truncated = false;
    if (r < 0) {
      // The queue is empty, for instance because another reader took the message between poll and
      // this call.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return Taken::Nothing;
      if (errno != EMSGSIZE) return Taken::Error;
      truncated = true;  // the message is taken, cut to the buffer
    }
    message->kind = recv.recv_type == IPMI_RESPONSE_RECV_TYPE ? IpmiDeviceMessageKind::Response
                                                              : IpmiDeviceMessageKind::Other;
    message->msgid = recv.msgid;
    message->netFn = recv.msg.netfn;
    message->cmd = recv.msg.cmd;
    // Capped at the buffer, so that length can serve as a bound for reading data.
    message->length = recv.msg.data_len <= sizeof message->data ? recv.msg.data_len : sizeof message->data;
    message->truncated = truncated;
    // Clears what an earlier message left behind when the caller reuses the structure; a sender of
    // another type keeps these defaults.
    message->address = IpmiDeviceAddress{};
    if (from.addr_type == IPMI_IPMB_ADDR_TYPE || from.addr_type == IPMI_IPMB_BROADCAST_ADDR_TYPE) {
      ipmi_ipmb_addr ipmb{};
      // Copied out instead of cast, so the bytes are not read through a pointer to an unrelated
      // type.
      std::memcpy(&ipmb, &from, sizeof ipmb);
      message->address.ipmb = true;
      message->address.channel = static_cast<uint8_t>(ipmb.channel);
      message->address.slaveAddress = ipmb.slave_addr;
      message->address.lun = ipmb.lun & 3;
    } else if (from.addr_type == IPMI_SYSTEM_INTERFACE_ADDR_TYPE) {
      ipmi_system_interface_addr system{};
      std::memcpy(&system, &from, sizeof system);
      message->address.lun = system.lun & 3;
    }
    return Taken::Message;
  }

  int fd_;
  pollfd poll_;  // set up once for the descriptor
};

class LinuxIpmiDevices : public IpmiDevices {
 public:
  LinuxIpmiDevices(std::vector<std::string> nodes, std::string moduleDir)
      : nodes_(std::move(nodes)), moduleDir_(std::move(moduleDir)) {}

  // Tries the nodes in order and stops at the first that is present, whether it opens or not. If
  // none is, the result keeps its initial state and names the first node of the list.
  IpmiDeviceOpening Open() override {
    IpmiDeviceOpening opening;
    opening.asRoot = ::geteuid() == 0;
    opening.path = nodes_.empty() ? std::string() : nodes_.front();
    // With simulated ports in place no real node may be touched, or requests would reach the
    // actual BMC.
    if (!OnTheMachine()) return opening;
    for (const std::string& node : nodes_) {
      const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) {
        // Saved at once, since later library calls may overwrite errno.
        const int error = errno;
        // No node, or a node without a driver behind it: try the next.
        if (error == ENOENT || error == ENODEV || error == ENXIO) continue;
        opening.state = error == EACCES || error == EPERM ? IpmiDeviceState::Denied : IpmiDeviceState::Failed;
        opening.path = node;
        opening.reason = std::strerror(error);
        return opening;
      }
      struct stat st {};
      // Checks the opened descriptor rather than the path, so the answer is about the very object
      // the ioctls would go to.
      if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        opening.state = IpmiDeviceState::Failed;
        opening.path = node;
        opening.reason = "not a character device";
        return opening;
      }
      opening.state = IpmiDeviceState::Opened;
      opening.path = node;
      // From here on the device closes the descriptor.
      opening.device = std::make_unique<LinuxIpmiDevice>(fd);
      return opening;
    }
    return opening;
  }

  // A loaded module has a directory of its own name below moduleDir_, so its existence is the
  // whole test. Off the real machine both flags keep their defaults.
  KernelIpmiDrivers LoadedDrivers() override {
    KernelIpmiDrivers drivers;
    if (!OnTheMachine()) return drivers;
    drivers.si = ::access((moduleDir_ + "/ipmi_si").c_str(), F_OK) == 0;
    drivers.ssif = ::access((moduleDir_ + "/ipmi_ssif").c_str(), F_OK) == 0;
    return drivers;
  }

 private:
  // A simulated machine or a test behind the ports is the machine then.
  static bool OnTheMachine() { return &Ports() == HardwarePorts(); }

  std::vector<std::string> nodes_;
  std::string moduleDir_;
};

LinuxIpmiDevices g_machine({std::begin(kIpmiDeviceNodes), std::end(kIpmiDeviceNodes)}, "/sys/module");
IpmiDevices* g_devices = &g_machine;

}  // namespace

IpmiDevices& SystemIpmiDevices() { return *g_devices; }
// Null brings back the machine's own devices. The pointer is not owned and must stay valid until
// it is replaced.
void SetIpmiDevices(IpmiDevices* devices) { g_devices = devices ? devices : &g_machine; }

std::unique_ptr<IpmiDevices> MakeLinuxIpmiDevices(std::vector<std::string> nodes, std::string moduleDir) {
  return std::make_unique<LinuxIpmiDevices>(std::move(nodes), std::move(moduleDir));
}
