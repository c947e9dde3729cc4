// The least a program must do to read the whole SEL through the kernel's
// IPMI driver: one open of /dev/ipmi0, then per message one
// IPMICTL_SEND_COMMAND, one poll and one IPMICTL_RECEIVE_MSG_TRUNC; Get SEL
// Info, then Get SEL Entry along the chain of next ids, every record written
// as 32 hex digits to the file named. No decoding, no retries, no lock: the
// yard stick the QEMU timing script measures kestrix's driver path against.
// Shares no code with kestrix on purpose.
//
//   driver_min_reader FILE      exit 0 when every entry was read
#include <fcntl.h>
#include <linux/ipmi.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kWaitMs = 10000;

// One request to the BMC, its answer (completion code first) into `answer`;
// the answer's length, or -1.
int Exchange(int fd, long msgid, uint8_t cmd, uint8_t* data, int length, uint8_t* answer, int capacity) {
  ipmi_system_interface_addr bmc{};
  bmc.addr_type = IPMI_SYSTEM_INTERFACE_ADDR_TYPE;
  bmc.channel = IPMI_BMC_CHANNEL;
  ipmi_req req{};
  req.addr = reinterpret_cast<unsigned char*>(&bmc);
  req.addr_len = sizeof bmc;
  req.msgid = msgid;
  req.msg.netfn = 0x0A;  // storage
  req.msg.cmd = cmd;
  req.msg.data = data;
  req.msg.data_len = static_cast<unsigned short>(length);
  if (ioctl(fd, IPMICTL_SEND_COMMAND, &req) < 0) return -1;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, kWaitMs) != 1) return -1;
  ipmi_addr from{};
  ipmi_recv recv{};
  recv.addr = reinterpret_cast<unsigned char*>(&from);
  recv.addr_len = sizeof from;
  recv.msg.data = answer;
  recv.msg.data_len = static_cast<unsigned short>(capacity);
  if (ioctl(fd, IPMICTL_RECEIVE_MSG_TRUNC, &recv) < 0) return -1;
  // Only this process's one request is under way: the answer is its own.
  if (recv.recv_type != IPMI_RESPONSE_RECV_TYPE || recv.msgid != msgid) return -1;
  return recv.msg.data_len;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  const int fd = open("/dev/ipmi0", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::perror("/dev/ipmi0");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  uint8_t answer[64];
  long msgid = 1;
  if (Exchange(fd, msgid++, 0x40, nullptr, 0, answer, sizeof answer) != 1 + 14 || answer[0] != 0) return 1;
  const int entries = answer[2] | answer[3] << 8;
  uint16_t id = 0;
  int read = 0;
  while (read < entries) {
    uint8_t entry[] = {0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0xFF};
    if (Exchange(fd, msgid++, 0x43, entry, sizeof entry, answer, sizeof answer) != 1 + 18 || answer[0] != 0) break;
    for (int i = 3; i < 19; ++i) std::fprintf(out, "%02X", answer[i]);
    std::fputc('\n', out);
    ++read;
    id = static_cast<uint16_t>(answer[1] | answer[2] << 8);
    if (id == 0xFFFF) break;
  }
  std::fclose(out);
  close(fd);
  std::printf("read %d of %d\n", read, entries);
  return read == entries ? 0 : 1;
}
