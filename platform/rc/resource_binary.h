// The binary layout of resources as the original system's resource files
// hold them, for LoadResource: menu and dialog templates, accelerator
// tables, blocks of sixteen strings, device-independent bitmaps, cursor
// and icon images.
#pragma once

#include <vector>

#include "platform/resources.h"

namespace platform {

std::vector<BYTE> BinaryMenu(const MenuTemplate& menu);
std::vector<BYTE> BinaryDialog(const DialogTemplate& dialog);
std::vector<BYTE> BinaryAccelerators(const AcceleratorTable& table);
// Block b (from 1) holds strings (b - 1) * 16 to b * 16 - 1, each a length
// byte and its characters; missing strings have length 0.
std::vector<BYTE> BinaryStringBlock(const std::map<WORD, std::string>& strings, WORD block);
// A bitmap: BITMAPINFOHEADER, colour table, rows bottom up padded to four
// bytes. A cursor: its hot spot (two words), then the header of a bitmap
// of twice the height, the colours, the XOR rows and the AND rows. An
// icon: the same without the hot spot.
std::vector<BYTE> BinaryImage(const Image& image);
std::vector<BYTE> BinaryResource(const Resource& resource);

}  // namespace platform
