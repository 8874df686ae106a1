// The PC's first parallel printer on this system: the file or device that the setting
// ZOL_PRINTER names, or else the user's default print destination through CUPS.
#pragma once

#include <cstdint>
#include <string_view>

namespace vpc {

// The status byte of BIOS INT 17h: 0x80 not busy, 0x10 selected. Ready is 0x90, busy 0x10,
// and a printer that cannot take a report (none, stopped, refusing jobs) reads 0x80.
constexpr std::uint8_t printer_ready = 0x90;
constexpr std::uint8_t printer_busy = 0x10;
constexpr std::uint8_t printer_not_selected = 0x80;

std::uint8_t printer_port_status();

// Sends the bytes as they are (a file or device gets them appended, CUPS one plain-text job);
// true when every byte was taken.
bool printer_port_write(std::string_view bytes);

// Whether the build can reach CUPS at all; without it only ZOL_PRINTER can print.
bool printer_port_has_cups();

}  // namespace vpc
