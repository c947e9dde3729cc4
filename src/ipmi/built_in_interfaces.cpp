#include "ipmi/built_in_interfaces.h"

std::vector<std::string> BuiltInInterfaces() {
  std::vector<std::string> names = {"driver", "kcs", "ssif"};
  return names;
}
