#pragma once
#include <string>
#include <vector>
#include "sel/sel_log.h"
std::vector<std::u16string> InfoWindowLines(const SelLog& log, const SelRow& row);
