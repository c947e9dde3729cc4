// The bare reader of a BMC's SEL over the network, for the benchmarks: one
// RMCP+ session on libfreeipmi, Get SEL Info, then Get SEL Entry from the
// first record to FFFFh, each record written as 32 hex digits a line.
//
//   lan_min_reader HOST[:PORT] USER CIPHER OUTPUT           one BMC
//   lan_min_reader --threads HOSTSFILE USER CIPHER OUTDIR   one thread per BMC
//
// The password comes from IPMI_PASSWORD; the opensesspriv workaround is on.
// Prints the records read (and the hosts that failed).
#if KESTRIX_LAN_READER
#include <freeipmi/freeipmi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long ReadOne(const std::string& host, const char* user, const char* password, int cipher, const std::string& out) {
  ipmi_ctx_t ctx = ipmi_ctx_create();
  if (!ctx) return -1;
  if (ipmi_ctx_open_outofband_2_0(ctx, host.c_str(), user, password, nullptr, 0, 2, static_cast<uint8_t>(cipher),
                                  5000, 500, IPMI_WORKAROUND_FLAGS_OUTOFBAND_2_0_OPEN_SESSION_PRIVILEGE,
                                  IPMI_FLAGS_DEFAULT) < 0) {
    ipmi_ctx_destroy(ctx);
    return -1;
  }
  std::FILE* file = std::fopen(out.c_str(), "w");
  long count = 0;
  uint8_t rs[256];
  const uint8_t info[1] = {0x40};
  if (file && ipmi_cmd_raw(ctx, 0, 0x0A, info, 1, rs, sizeof rs) >= 16 && rs[1] == 0) {
    unsigned id = 0;
    while (id != 0xFFFF) {
      const uint8_t rq[7] = {0x43, 0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0xFF};
      const int n = ipmi_cmd_raw(ctx, 0, 0x0A, rq, sizeof rq, rs, sizeof rs);
      if (n != 20 || rs[1] != 0) break;
      char line[40];
      for (int i = 0; i < 16; ++i) std::snprintf(line + 2 * i, 3, "%02x", rs[4 + i]);
      std::fprintf(file, "%s\n", line);
      ++count;
      id = rs[2] | rs[3] << 8;
    }
  }
  if (file) std::fclose(file);
  ipmi_ctx_close(ctx);
  ipmi_ctx_destroy(ctx);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const char* password = std::getenv("IPMI_PASSWORD");
  ipmi_rmcpplus_init();
  if (argc == 6 && std::strcmp(argv[1], "--threads") == 0) {
    std::vector<std::string> hosts;
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) hosts.push_back(line);
    std::vector<long> counts(hosts.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < hosts.size(); ++i)
      threads.emplace_back([&, i] {
        std::string name = hosts[i];
        for (char& c : name)
          if (c == ':') c = '_';
        counts[i] = ReadOne(hosts[i], argv[3], password, std::atoi(argv[4]), std::string(argv[5]) + "/" + name);
      });
    long total = 0, failed = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
      threads[i].join();
      if (counts[i] < 0) ++failed;
      else total += counts[i];
    }
    std::printf("records %ld failed %ld\n", total, failed);
    return failed ? 3 : 0;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s HOST USER CIPHER OUTPUT | --threads HOSTSFILE USER CIPHER OUTDIR\n", argv[0]);
    return 2;
  }
  const long n = ReadOne(argv[1], argv[2], password, std::atoi(argv[3]), argv[4]);
  std::printf("records %ld\n", n);
  return n < 0 ? 3 : 0;
}
#else
#include <cstdio>
int main() {
  std::fprintf(stderr, "built without libfreeipmi\n");
  return 2;
}
#endif
