// Times one run of a command as a user sees it, start to exit, for the QEMU
// timing script (the guest's busybox `time` counts in hundredths). The
// command's standard input and output are /dev/null.
//
//   guest_timer NAME COMMAND [ARGS...]   prints "RESULT time NAME MICROSECONDS EXIT"
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace {

int64_t Microseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s NAME COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  const int64_t start = Microseconds();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 1;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return 1;
  const int64_t spent = Microseconds() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  std::printf("RESULT time %s %lld %d\n", argv[1], static_cast<long long>(spent), code);
  return 0;
}
