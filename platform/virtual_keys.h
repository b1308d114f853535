// Key codes of the key table: Windows virtual-key codes, which the SDL backend
// produces from SDL key symbols. Only the codes the program names are listed.
#pragma once

namespace vk {
inline constexpr int BACK = 0x08;
inline constexpr int TAB = 0x09;
inline constexpr int RETURN = 0x0D;
inline constexpr int SHIFT = 0x10;
inline constexpr int CONTROL = 0x11;
inline constexpr int MENU = 0x12;  // Alt
inline constexpr int ESCAPE = 0x1B;
inline constexpr int SPACE = 0x20;
inline constexpr int LEFT = 0x25;
inline constexpr int UP = 0x26;
inline constexpr int RIGHT = 0x27;
inline constexpr int DOWN = 0x28;
inline constexpr int F1 = 0x70;
inline constexpr int F4 = 0x73;
inline constexpr int F10 = 0x79;
inline constexpr int F12 = 0x7B;
}  // namespace vk
