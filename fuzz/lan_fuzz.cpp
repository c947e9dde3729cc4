// The answers of a BMC on the network: every answer of the LAN session, and
// whether it fails (and how), come from the input, under the SEL commands,
// the bridge by IPMB address and the text load.
//
// Input, per request: a control byte (bits 2:0: 0 an answer, 1 the session
// timed out, 2 another session error, 3 a new session that does not open,
// else an answer; bit 6 another command, from the next byte), then a length
// byte and the answer bytes after the command (completion code first).
#include <algorithm>
#include <memory>

#include "fuzz_support.h"
#include "ipmi/lan.h"
#include "ipmi_harness.h"
#include "platform/clock.h"
#include "platform/physical_memory.h"
#include "platform/test/fake_lan_session.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Next() { return pos < size ? data[pos++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseBuiltStrings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NoMemory memory;
  VirtualClock clock(kFuzzPollStepMs);
  SetMemory(&memory);
  SetSystemClock(&clock);
  auto input = std::make_shared<Input>(Input{data, size});
  auto session = std::make_unique<FakeLanSession>();
  FakeLanSession* fake = session.get();
  session->responder = [input, fake](const FakeLanSession::Sent& sent) {
    FakeLanSession::Answer answer;
    const uint8_t control = input->Next();
    switch (control & 0x07) {
      case 1: answer.error = LanError::SessionTimeout; return answer;
      case 2: answer.error = LanError::Failed; return answer;
      case 3:
        fake->opens.push_back(LanError::ConnectionTimeout);
        answer.error = LanError::SessionTimeout;
        return answer;
      default: break;
    }
    const uint8_t cmd = control & 0x40 ? input->Next() : (sent.bytes.empty() ? uint8_t{0} : sent.bytes[0]);
    const size_t wanted = input->Next();
    const size_t length = std::min(wanted, input->size - input->pos);
    answer.bytes.assign(1 + length, cmd);
    std::copy(input->data + input->pos, input->data + input->pos + length, answer.bytes.begin() + 1);
    input->pos += length;
    return answer;
  };
  RunSelCommands(std::make_unique<Lan>(std::move(session), LanParams{}));
  SetSystemClock(nullptr);
  SetMemory(nullptr);
  return 0;
}
