// The ways to a BMC this build can take, as --version lists them.
#pragma once
#include <string>
#include <vector>

// In the order they are tried: "driver" (the kernel's IPMI driver), "kcs",
// "ssif". An interface that is compiled in only with its library adds its
// name here under the same condition.
std::vector<std::string> BuiltInInterfaces();
