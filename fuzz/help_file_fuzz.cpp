// The help file: read by the help reader and shown in the help viewer on an
// in-memory screen, with a few keys through the list and the text pane.
#include <string>

#include "fuzz_support.h"
#include "platform/test/scripted_keys.h"
#include "res/help_file.h"
#include "ui/help_viewer.h"

namespace {
ScriptedKeys* g_keys = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_keys = &FuzzUseMemoryScreen(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWriteFile("zavavad.hlp", data, size);
  const int32_t slot = HelpFileOpen(path.c_str());
  if (slot >= 0) {
    char16_t title[kHelpTitleUnits];
    uint32_t topics = 0;
    HelpFileGetTitle(slot, 0, title, &topics);
    for (uint32_t index = 1; index < 8; ++index) {
      uint32_t value = 0;
      HelpFileGetTitle(slot, index, title, &value);
    }
    for (uint32_t id = 0; id <= topics && id < 64; ++id) {
      char16_t name[kHelpNameFieldUnits];
      std::u16string text;
      uint32_t length = 0;
      HelpFileGetTopic(slot, id, name, kHelpNameFieldUnits, &text, &length);
    }
    HelpFileClose(slot);
  }
  g_keys->Clear();
  for (KeyCode k : {Key::kDown, Key::kDown, Key::kPageDown, Key::kTab, Key::kPageDown, Key::kDown, Key::kEnd,
                    Key::kTab, Key::kUp, Key::kEscape})
    g_keys->Push(k);
  HelpShow(path.c_str(), u"Topics", u"Select a topic");
  FUZZ_CHECK(HelpFileSlotsInUse() == 0);
  return 0;
}
