// Resources: the in-memory form of a module's compiled resources (menus,
// accelerator tables, dialog templates, strings, bitmaps, cursors, icons),
// the registry that holds each module's table, and lookup by type and name.
//
// The resource compiler turns a script and its text images into a C++
// source that builds one ResourceModule and registers it, under the
// module's name, while the program starts (static initialisation). The
// Load* functions of USER, LoadString and FindResource then find a module's
// table from an instance handle (ResourceModuleOf) and a resource in it by
// name (any letter case) or number (MAKEINTRESOURCE, or "#123").
//
// Everything here is a plain value type: templates are read, never changed
// by the system. Pointers returned by the lookups stay valid for the life
// of the process, even when a library registers its table again.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "wintypes.h"

// A resource number in the place of a name. A pointer whose value lies
// below 0x10000 ("segment 0") is a number, any other points to a string.
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPSTR)(uintptr_t)(WORD)(i))
#endif

// Resource types, numbered as on the original system.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)

namespace platform {

// --- Names -----------------------------------------------------------------

inline bool IsIntResource(LPCSTR name) { return (uintptr_t(name) >> 16) == 0; }

// A resource's name or number. Names are kept as the script wrote them
// (the compiler writes them in upper case) and compared ignoring case.
struct ResourceId {
  WORD number = 0;   // a numbered resource when the name is empty
  std::string name;  // a named resource when not empty

  ResourceId() = default;
  ResourceId(WORD n) : number(n) {}
  ResourceId(std::string s) : name(std::move(s)) {}

  bool IsNumber() const { return name.empty(); }
  bool Empty() const { return name.empty() && number == 0; }
  // From a caller's argument: MAKEINTRESOURCE(n), "#n" (the same number) or a name.
  static ResourceId FromArg(LPCSTR arg);
  bool Matches(const ResourceId& other) const;
  // "#12" for a number, else the name.
  std::string ToString() const;
  bool operator==(const ResourceId&) const = default;  // exact; Matches ignores case
};

// --- Menus -----------------------------------------------------------------

// Item flags as ChangeMenu takes them.
namespace menuflag {
inline constexpr WORD kGrayed = 0x0001;        // MF_GRAYED
inline constexpr WORD kDisabled = 0x0002;      // MF_DISABLED (INACTIVE in a script)
inline constexpr WORD kChecked = 0x0008;       // MF_CHECKED
inline constexpr WORD kPopup = 0x0010;         // MF_POPUP
inline constexpr WORD kMenuBarBreak = 0x0020;  // MF_MENUBARBREAK
inline constexpr WORD kMenuBreak = 0x0040;     // MF_MENUBREAK
inline constexpr WORD kSeparator = 0x0800;     // MF_SEPARATOR
inline constexpr WORD kHelp = 0x4000;          // MF_HELP
}  // namespace menuflag

struct MenuItemTemplate {
  WORD flags = 0;    // menuflag bits; kPopup for a pop-up, kSeparator for a separator
  WORD id = 0;       // the command id (0 for pop-ups and separators)
  std::string text;  // "&" marks the mnemonic, a tab starts the shortcut text
  std::vector<MenuItemTemplate> items;  // a pop-up's items

  bool IsPopup() const { return flags & menuflag::kPopup; }
  bool IsSeparator() const { return flags & menuflag::kSeparator; }
  bool operator==(const MenuItemTemplate&) const = default;
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;  // the menu bar (or top-level pop-up items)

  // The item with a command id anywhere in the tree, or null.
  const MenuItemTemplate* FindCommand(WORD id) const;
  bool operator==(const MenuTemplate&) const = default;
};

// --- Accelerators ----------------------------------------------------------

namespace accelflag {
inline constexpr BYTE kVirtKey = 0x01;   // FVIRTKEY: key is a virtual-key code, else a character
inline constexpr BYTE kNoInvert = 0x02;  // FNOINVERT: the menu bar is not highlighted
inline constexpr BYTE kShift = 0x04;     // FSHIFT
inline constexpr BYTE kControl = 0x08;   // FCONTROL
inline constexpr BYTE kAlt = 0x10;       // FALT
}  // namespace accelflag

struct AccelEntry {
  BYTE flags = 0;  // accelflag bits
  WORD key = 0;    // a virtual-key code (kVirtKey) or a character code (WM_CHAR)
  WORD cmd = 0;    // the command id sent with WM_COMMAND
  bool operator==(const AccelEntry&) const = default;
};

struct AcceleratorTable {
  std::vector<AccelEntry> entries;
  bool operator==(const AcceleratorTable&) const = default;
};

// --- Dialog templates ------------------------------------------------------

struct DialogItemTemplate {
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units, relative to the client area
  WORD id = 0;                       // -1 is stored as 0xFFFF
  DWORD style = 0;                   // window style with WS_CHILD and the class's own bits
  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX", or the
  // name of a class the program registers.
  std::string className;
  // The window text. For an icon static, the icon's resource name ("#n"
  // for a numbered icon).
  std::string text;
  bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
  DWORD style = 0;                   // DS_SETFONT is set when a font is given
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units, relative to the owner's client area
  ResourceId menu;                   // Empty(): no menu
  std::string className;             // empty: the system's dialog class
  std::string caption;
  WORD pointSize = 0;  // 0: the system font
  std::string faceName;
  std::vector<DialogItemTemplate> items;

  // The first item with a control id, or null.
  const DialogItemTemplate* FindItem(WORD id) const;
  bool operator==(const DialogTemplate&) const = default;
};

// --- Bitmaps, cursors, icons -----------------------------------------------

enum class ImageKind : BYTE { Bitmap, Cursor, Icon };

// The 16 standard colours, in the order of the 16-colour palette
// (black, dark red, dark green, dark yellow, dark blue, dark magenta, dark
// cyan, light grey, dark grey, red, green, yellow, blue, magenta, cyan, white).
inline constexpr COLORREF kVgaColors[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// A picture of palette indices with, for cursors and icons, a mask.
// What the screen shows is (screen AND mask) XOR colour, pixel by pixel:
//   mask 0: the pixel's colour;
//   mask 1, colour black (index 0): the screen, unchanged (transparent);
//   mask 1, colour white: the screen inverted.
struct Image {
  ImageKind kind = ImageKind::Bitmap;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 1;           // 1: black (0) and white (1); 4: the 16 colours
  std::vector<COLORREF> palette;  // 2 or 16 entries, indexed by pixel value
  std::vector<BYTE> pixels;       // width x height palette indices, top row first
  std::vector<BYTE> mask;         // cursors and icons: width x height 0/1; empty for bitmaps
  POINT hotSpot{0, 0};            // cursors: the point that acts, from the top left

  BYTE PixelAt(int x, int y) const { return pixels[size_t(y) * width + x]; }
  BYTE MaskAt(int x, int y) const { return mask.empty() ? 0 : mask[size_t(y) * width + x]; }
  COLORREF ColorAt(int x, int y) const { return palette[PixelAt(x, y)]; }

  // Bytes per row of a packed one-bit plane: rows padded to 16 bits.
  int PlaneWidthBytes() const { return ((width + 15) / 16) * 2; }
  // Packed one-bit planes in the layout of GetBitmapBits and CreateCursor:
  // rows top to bottom, each padded to 16 bits, leftmost pixel in the most
  // significant bit.
  // Set where the pixel is white (for a colour image: where its colour is
  // brighter than mid grey). For a cursor this is the XOR plane.
  std::vector<BYTE> MonoBits() const;
  // Set where the mask is 1 (all clear for a bitmap): the AND plane.
  std::vector<BYTE> MaskBits() const;

  bool operator==(const Image& o) const {
    return kind == o.kind && width == o.width && height == o.height &&
           bitsPerPixel == o.bitsPerPixel && palette == o.palette && pixels == o.pixels &&
           mask == o.mask && hotSpot.x == o.hotSpot.x && hotSpot.y == o.hotSpot.y;
  }
};

// The standard palettes: {black, white} and kVgaColors.
std::vector<COLORREF> MonoPalette();
std::vector<COLORREF> VgaPalette();

// --- A module's resources --------------------------------------------------

using ResourceData =
    std::variant<MenuTemplate, AcceleratorTable, DialogTemplate, Image, std::vector<BYTE>>;

struct Resource {
  WORD type = 0;  // RT_ number: RT_MENU, RT_ACCELERATOR, RT_DIALOG, RT_BITMAP, RT_CURSOR, RT_ICON,
                  // RT_RCDATA
  ResourceId id;
  ResourceData
      data;  // MenuTemplate, AcceleratorTable, DialogTemplate, Image, or raw bytes (RT_RCDATA)
  bool operator==(const Resource&) const = default;
};

struct ResourceModule {
  std::string name;     // the module's name ("LIMNAR"), compared ignoring case
  bool program = true;  // a program (false: a library or driver)
  std::vector<Resource> resources;
  std::map<WORD, std::string> strings;  // the string table

  // A resource of a type by name or number; null when there is none.
  const Resource* Find(WORD type, const ResourceId& id) const;
  const std::string* FindString(WORD id) const;
  bool operator==(const ResourceModule&) const = default;
};

// --- The registry ----------------------------------------------------------

// Enters a module's table (replacing one of the same name). Generated
// sources call this during static initialisation; it is safe at any time.
void RegisterResourceModule(ResourceModule module);
// The table registered under a name (any case), or null.
const ResourceModule* FindResourceModule(const std::string& name);
std::vector<std::string> ResourceModuleNames();

// Ties an instance or module handle to the table of a module name; the
// loader does this when it starts a program or loads a library whose file
// name differs from its module name. An empty name removes the tie.
void BindResourceModule(HANDLE hInstance, const std::string& moduleName);

// The table of an instance (or module) handle:
//   1. the table tied to the handle with BindResourceModule;
//   2. for a task's instance handle or a library's module handle
//      (LoadLibrary), the table named like the program's or library's file:
//      its file name without directory and extension ("PDF.DRV": PDF);
//   3. otherwise, when exactly one program's table is registered, that one
//      (a program linked with its own resources finds them whatever its
//      file is called); tables of programs the loader brought in at run
//      time do not count;
//   null otherwise, and always for a null handle.
const ResourceModule* ResourceModuleOf(HANDLE hInstance);

// Typed lookups for the Load* functions; null when the module or the
// resource is missing. name is MAKEINTRESOURCE(n), "#n" or a name.
const MenuTemplate* FindMenuResource(HANDLE hInstance, LPCSTR name);
const AcceleratorTable* FindAcceleratorResource(HANDLE hInstance, LPCSTR name);
const DialogTemplate* FindDialogResource(HANDLE hInstance, LPCSTR name);
const Image* FindBitmapResource(HANDLE hInstance, LPCSTR name);
const Image* FindCursorResource(HANDLE hInstance, LPCSTR name);
const Image* FindIconResource(HANDLE hInstance, LPCSTR name);
const std::string* FindStringResource(HANDLE hInstance, WORD id);

}  // namespace platform

// --- The Windows interface -------------------------------------------------

// Copies string wID into lpBuffer, at most nBufferMax - 1 characters and a
// terminating zero; returns the number of characters copied, 0 when the
// string does not exist (the buffer then holds an empty string).
int LoadString(HINSTANCE hInstance, WORD wID, LPSTR lpBuffer, int nBufferMax);

// lpType is an RT_ type; lpName a name or MAKEINTRESOURCE number. The
// handle is valid with the same instance handle only.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType);
// The resource's data in a new global memory block, in the binary layout
// of the original system's resource files: menu and dialog templates,
// accelerator tables, blocks of sixteen counted strings, bitmaps as
// device-independent bitmaps, cursor and icon images (a cursor's begins
// with its hot spot), raw bytes for RT_RCDATA. FreeResource releases it.
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hResInfo);
LPSTR LockResource(HGLOBAL hResData);
BOOL UnlockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);  // FALSE on success, as GlobalFree
DWORD SizeofResource(HINSTANCE hInstance, HRSRC hResInfo);
