// The code page 437 characters the toolkit draws with, by name.
#pragma once
#include <cstdint>

namespace Glyph {
// Single lines.
inline constexpr uint8_t kHorizontal = 0xC4;   // ─
inline constexpr uint8_t kVertical = 0xB3;     // │
inline constexpr uint8_t kTopLeft = 0xDA;      // ┌
inline constexpr uint8_t kTopRight = 0xBF;     // ┐
inline constexpr uint8_t kBottomLeft = 0xC0;   // └
inline constexpr uint8_t kBottomRight = 0xD9;  // ┘
inline constexpr uint8_t kTeeRight = 0xC3;     // ├
inline constexpr uint8_t kTeeLeft = 0xB4;      // ┤
inline constexpr uint8_t kTeeDown = 0xC2;      // ┬
inline constexpr uint8_t kTeeUp = 0xC1;        // ┴
inline constexpr uint8_t kCross = 0xC5;        // ┼
// Double lines, and the single rule ends that meet a double side.
inline constexpr uint8_t kDoubleHorizontal = 0xCD;   // ═
inline constexpr uint8_t kDoubleVertical = 0xBA;     // ║
inline constexpr uint8_t kDoubleTopLeft = 0xC9;      // ╔
inline constexpr uint8_t kDoubleTopRight = 0xBB;     // ╗
inline constexpr uint8_t kDoubleBottomLeft = 0xC8;   // ╚
inline constexpr uint8_t kDoubleBottomRight = 0xBC;  // ╝
inline constexpr uint8_t kDoubleTeeRight = 0xC7;     // ╟
inline constexpr uint8_t kDoubleTeeLeft = 0xB6;      // ╢
// Shades and marks.
inline constexpr uint8_t kShadeLight = 0xB0;  // ░ scroll bar track
inline constexpr uint8_t kBlock = 0xDB;       // █ scroll bar thumb, progress
inline constexpr uint8_t kPointerRight = 0x10;  // ► sub-menu, selected button
inline constexpr uint8_t kPointerLeft = 0x11;   // ◄ selected button
}  // namespace Glyph
