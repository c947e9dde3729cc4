// The menu command ids of the main screen.
#pragma once
#include <cstdint>

// Numbers the menu commands as 0x30000000 plus a decimal offset, grouped in blocks of one hundred,
// so an id shows its block: 0x300000CA is offset 202, in the block that starts at 200.
inline constexpr uint32_t CmdSeparator = 0x30000000;
inline constexpr uint32_t CmdFileMenu = 0x30000064;
inline constexpr uint32_t CmdSaveFile = 0x30000065;
inline constexpr uint32_t CmdOpenFile = 0x30000066;
inline constexpr uint32_t CmdExit = 0x30000067;
inline constexpr uint32_t CmdSelMenu = 0x300000C8;
inline constexpr uint32_t CmdSelInfo = 0x300000C9;
inline constexpr uint32_t CmdClearSel = 0x300000CA;
inline constexpr uint32_t CmdReloadSel = 0x300000CB;
// Offset 204 sits among the SEL commands, while the sort orders have their own block from 300.
inline constexpr uint32_t CmdSortMenu = 0x300000CC;
inline constexpr uint32_t CmdTextHex = 0x300000CD;
inline constexpr uint32_t CmdSortByNumber = 0x3000012C;
inline constexpr uint32_t CmdSortByTime = 0x3000012D;
inline constexpr uint32_t CmdSortBySensor = 0x3000012E;
inline constexpr uint32_t CmdSortByDescription = 0x3000012F;
inline constexpr uint32_t CmdSortByGenerator = 0x30000130;
inline constexpr uint32_t CmdViewMenu = 0x30000190;
inline constexpr uint32_t CmdInfoWindow = 0x30000191;
// Split the same way: this is offset 402, and the two resolutions are 500 and 501.
inline constexpr uint32_t CmdResolutionMenu = 0x30000192;
inline constexpr uint32_t CmdLowResolution = 0x300001F4;
inline constexpr uint32_t CmdHighResolution = 0x300001F5;
inline constexpr uint32_t CmdHelpMenu = 0x30000258;
inline constexpr uint32_t CmdHelp = 0x30000259;
inline constexpr uint32_t CmdAbout = 0x3000025A;
