// zorvanth.exe's resources as Windows reads them: the version resource with
// the project's version (what the program's properties show) and the icon
// drawn by our own generator (what Explorer shows for the program), image
// for image the one in assets/icons/zorvanth.ico.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "version.h"

namespace {

// Paths relative to the build folder, where the test runs.
constexpr const char* PROGRAM = ZORVANTH_PROGRAM;
// The test runs from the build folder, so this path is read relative to it, like the program path
// above.
constexpr const char* ICON_FILE = ZORVANTH_ICON_FILE;

// Reads one string value from the version data's string table, under the language block fixed in
// the path. The length VerQueryValueA reports counts the closing null, which is dropped. A missing
// name or an empty value gives "(none)", so a failed comparison prints a readable value instead of
// reading through a null pointer.
std::string query_string(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
    return "(none)";
  return std::string(value, length - 1);
}

TEST(Resources, VersionResourceCarriesTheProjectVersion) {
  // A size of 0 means the program has no version resource. Otherwise the whole block is read into
  // a buffer of exactly that size.
  const DWORD size = GetFileVersionInfoSizeA(PROGRAM, nullptr);
  ASSERT_GT(size, 0u) << PROGRAM << " has no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(PROGRAM, 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Unless the fixed part carries the signature VS_FIXEDFILEINFO defines, the block is not version
  // data and the fields below mean nothing.
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each version is two 32-bit words holding two 16-bit parts each. Version 1.2.3 gives 0x00010002
  // and 0x00030000, so the fourth part must be 0.
  const DWORD high = ZORVANTH_VERSION_MAJOR << 16 | ZORVANTH_VERSION_MINOR;
  const DWORD low = ZORVANTH_VERSION_PATCH << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(query_string(info, "ProductVersion"), ZORVANTH_VERSION);
  EXPECT_EQ(query_string(info, "FileVersion"), ZORVANTH_VERSION);
  EXPECT_EQ(query_string(info, "ProductName"), "ZORVANTH");
  EXPECT_EQ(query_string(info, "OriginalFilename"), "zorvanth.exe");
}

// The .ico file: a directory of images, each with its bytes.
struct IcoImage {
  std::uint8_t width, height;
  std::uint16_t bit_count;
  std::vector<std::uint8_t> bytes;
};

// The directory count sits at byte 4 of the 6-byte header, followed by 16-byte entries. Each entry
// holds the width, height, bit count at +6, image size at +8 and file offset at +12, all
// little-endian. A file too short for these reads makes at() throw, which fails the test. An entry
// whose image runs past the file's end stops the reading, so fewer images come back.
std::vector<IcoImage> read_ico(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(data.at(at) | data.at(at + 1) << 8); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
  std::vector<IcoImage> images;
  const std::size_t count = u16(4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t size = u32(entry + 8), offset = u32(entry + 12);
    if (offset + size > data.size()) break;
    images.push_back({data[entry], data[entry + 1], u16(entry + 6),
                      std::vector<std::uint8_t>(data.begin() + offset, data.begin() + offset + size)});
  }
  return images;
}

#pragma pack(push, 2)
// Packing by 2 makes this struct 14 bytes, the size of each entry in the group resource. With
// default alignment it would be padded to 16, and the size check and offsets below would be off.
struct GroupIconEntry {  // GRPICONDIRENTRY
  BYTE width, height, colour_count, reserved;
  WORD planes, bit_count;
  DWORD bytes_in_resource;
  WORD id;
};
#pragma pack(pop)

// The bytes are copied out of the loaded module, so they stay valid after FreeLibrary. A resource
// that is absent or fails to lock gives an empty vector.
std::vector<std::uint8_t> resource_bytes(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return {};
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  if (data == nullptr) return {};
  return std::vector<std::uint8_t>(data, data + SizeofResource(module, found));
}

TEST(Resources, IconIsTheGeneratedOneImageForImage) {
  const std::vector<IcoImage> ico = read_ico(ICON_FILE);
  ASSERT_FALSE(ico.empty()) << ICON_FILE;

  // Loading the program as a data file with image resources makes its resources readable without
  // running any of its code.
  HMODULE module = LoadLibraryExA(PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << PROGRAM;
  const std::vector<std::uint8_t> group = resource_bytes(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));
  ASSERT_GE(group.size(), 6u) << "no icon group 1";
  std::uint16_t count = 0;
  // The group begins with the same 6-byte header as an .ico file, with its image count at byte 4.
  std::memcpy(&count, &group[4], 2);
  ASSERT_EQ(count, ico.size());
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));
  for (std::size_t i = 0; i < count; ++i) {
    GroupIconEntry entry;
    // Entries are matched to the file's images in order. Each entry's id names the single-image
    // resource whose bytes must equal that image's bytes exactly.
    std::memcpy(&entry, &group[6 + i * sizeof entry], sizeof entry);
    SCOPED_TRACE(i);
    EXPECT_EQ(entry.width, ico[i].width);
    EXPECT_EQ(entry.height, ico[i].height);
    EXPECT_EQ(entry.bit_count, ico[i].bit_count);
    EXPECT_EQ(resource_bytes(module, MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3)), ico[i].bytes);
  }

  // Windows makes a usable icon of it at the sizes the shell asks for.
  for (const int size : {16, 32, 48}) {
    HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
  FreeLibrary(module);
}

}  // namespace
