#include "ipmi/built_in_interfaces.h"

#include "platform/lan_session.h"

std::vector<std::string> BuiltInInterfaces() {
  std::vector<std::string> names = {"driver", "kcs", "ssif"};
  if (LanAvailable()) names.push_back("lan");  // a BMC on the network, on libfreeipmi
  return names;
}
