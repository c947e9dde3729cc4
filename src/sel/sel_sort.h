#pragma once
#include "sel/sel_log.h"
enum class SortColumn { Number, Time, Sensor, Description, Generator };
void SortSelRows(SelLog* log, SortColumn column);
