// The clipboard: one for the whole system. A window opens it, empties it
// (the previous owner hears WM_DESTROYCLIPBOARD and becomes owner no more),
// puts data in it and closes it; the viewer chain then hears
// WM_DRAWCLIPBOARD. What is put in belongs to the clipboard: bitmaps and
// metafile pictures are freed with their GDI objects when the clipboard is
// emptied, other formats as the global memory blocks they are.
//
// Where the host has a clipboard too, the text and the bitmap go both ways
// (host.h).
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gdi.h"
#include "gdi/objects.h"
#include "kernel.h"
#include "kernel/cp1252.h"
#include "platform/task.h"
#include "user.h"
#include "user/clipboard/host.h"
#include "user/internal.h"

namespace {

struct ClipboardState {
  bool open = false;
  HWND openedBy;  // may be null: opened by a task without a window
  platform::Task* openTask = nullptr;
  HWND owner;                   // the window that last emptied it
  bool changed = false;         // since it was opened
  std::map<WORD, HANDLE> data;  // format -> handle (0: rendered on request)
  std::vector<WORD> order;      // formats in the order they were set
  HWND viewer;                  // the first window of the viewer chain
  int rendering = 0;            // inside WM_RENDERFORMAT or WM_RENDERALLFORMATS
  bool textSet = false;         // CF_TEXT put in since it was opened
  bool fromHost = false;        // the host's own content is being put in

  // The edge to the host's clipboard: who hears the text put in, and the
  // host's text as last given to it or taken from it.
  std::function<void(const std::string&)> textHook;
  std::function<bool(std::shared_ptr<const platform::Surface>)> imageHook;
  std::optional<std::string> hostText;
};

ClipboardState& Clip() {
  static ClipboardState state;
  return state;
}

// The window the clipboard is open for is gone, or its task ended:
// it counts as closed.
bool OpenByCaller() {
  ClipboardState& c = Clip();
  if (!c.open) return false;
  if (c.openedBy) return IsWindow(c.openedBy) && GetWindowTask(c.openedBy) == GetCurrentTask();
  return c.openTask == platform::CurrentTask();
}

bool StaleOpen() {
  ClipboardState& c = Clip();
  if (!c.open) return false;
  if (c.openedBy) return !IsWindow(c.openedBy);
  return !c.openTask || c.openTask->finished;
}

void FreeData(WORD format, HANDLE h) {
  if (!h) return;
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
    case CF_PALETTE: DeleteObject(HGDIOBJ(h)); break;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
      if (auto* mfp = reinterpret_cast<METAFILEPICT*>(GlobalLock(h))) {
        if (mfp->hMF) DeleteMetaFile(mfp->hMF);
        GlobalUnlock(h);
      }
      GlobalFree(h);
      break;
    default:
      if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST)
        DeleteObject(HGDIOBJ(h));
      else if (!(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST))
        GlobalFree(h);
      break;
  }
}

void FreeAll() {
  ClipboardState& c = Clip();
  for (auto& [format, h] : c.data) FreeData(format, h);
  c.data.clear();
  c.order.clear();
}

// The data of a format, which the owner puts in (without opening the
// clipboard) when it only promised it.
HANDLE Rendered(WORD format) {
  ClipboardState& c = Clip();
  auto it = c.data.find(format);
  if (it == c.data.end()) return HANDLE();
  if (!it->second && c.owner && IsWindow(c.owner)) {
    ++c.rendering;
    SendMessage(c.owner, WM_RENDERFORMAT, format, 0);
    --c.rendering;
    it = c.data.find(format);
    if (it == c.data.end()) return HANDLE();
  }
  return it->second;
}

// The CF_TEXT in the clipboard, rendered when it was promised and render is
// true.
std::optional<std::string> TextNow(bool render) {
  ClipboardState& c = Clip();
  auto it = c.data.find(CF_TEXT);
  HANDLE h = render ? Rendered(CF_TEXT) : it != c.data.end() ? it->second : HANDLE();
  const char* p = h ? GlobalLock(h) : nullptr;
  if (!p) return std::nullopt;
  DWORD size = GlobalSize(h);
  std::string text(p, std::find(p, p + size, '\0'));
  GlobalUnlock(h);
  return text;
}

// A program's new text goes to the host.
void GiveHostText() {
  ClipboardState& c = Clip();
  if (!c.textHook) return;
  std::optional<std::string> text = TextNow(true);
  if (!text) return;
  std::string host = platform::user::ClipboardTextToHost(*text);
  c.hostText = host;
  auto hook = c.textHook;
  hook(host);
}

// The pixels of the clipboard's bitmap (rendered when it was promised), or
// null when it holds none.
std::shared_ptr<const platform::Surface> ImageNow() {
  HANDLE h = Rendered(CF_BITMAP);
  platform::gdi::BitmapObject* b = h ? platform::gdi::GetBitmap(WORD(h)) : nullptr;
  if (!b || !b->surface) return nullptr;
  return std::make_shared<platform::Surface>(*b->surface);
}

// What a program changed goes to the host: its bitmap, or that there is
// none now. Text without an image is the host's text no longer.
void GiveHostImage() {
  ClipboardState& c = Clip();
  if (!c.imageHook) return;
  std::shared_ptr<const platform::Surface> image = ImageNow();
  auto hook = c.imageHook;
  if (hook(image) && !c.textSet) c.hostText = std::string();
}

void CloseNow() {
  ClipboardState& c = Clip();
  c.open = false;
  c.openedBy = HWND();
  c.openTask = nullptr;
  if (c.changed && !c.fromHost) GiveHostImage();
  if (c.textSet) {
    c.textSet = false;
    GiveHostText();
  }
  if (c.changed) {
    c.changed = false;
    if (c.viewer && !IsWindow(c.viewer)) c.viewer = HWND();
    if (c.viewer) SendMessage(c.viewer, WM_DRAWCLIPBOARD, 0, 0);
  }
}

// A window is about to go: an owner renders what it promised first, and a
// clipboard it had open is closed.
void WindowGoes(HWND hwnd) {
  ClipboardState& c = Clip();
  if (c.owner == hwnd) {
    bool promised = false;
    for (auto& [format, h] : c.data) promised |= !h;
    if (promised) {
      ++c.rendering;
      SendMessage(hwnd, WM_RENDERALLFORMATS, 0, 0);
      --c.rendering;
    }
    for (auto it = c.data.begin(); it != c.data.end();) {
      if (it->second) {
        ++it;
        continue;
      }
      WORD format = it->first;
      it = c.data.erase(it);
      c.order.erase(std::remove(c.order.begin(), c.order.end(), format), c.order.end());
    }
    c.owner = HWND();
  }
  if (c.open && c.openedBy == hwnd) CloseNow();
}

void WatchWindows() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  platform::user::AddWindowDestroyHook(WindowGoes);
}

}  // namespace

BOOL OpenClipboard(HWND hWnd) {
  WatchWindows();
  ClipboardState& c = Clip();
  if (c.open && !StaleOpen()) return FALSE;
  c.open = true;
  c.openedBy = hWnd;
  c.openTask = platform::CurrentTask();
  c.changed = false;
  c.textSet = false;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& c = Clip();
  if (!c.open) return FALSE;
  if (!OpenByCaller() && !StaleOpen()) return FALSE;
  CloseNow();
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& c = Clip();
  if (!OpenByCaller()) return FALSE;
  HWND old = c.owner;
  if (old && IsWindow(old)) SendMessage(old, WM_DESTROYCLIPBOARD, 0, 0);
  FreeAll();
  c.owner = c.openedBy;
  c.changed = true;
  return TRUE;
}

HWND GetClipboardOwner() {
  ClipboardState& c = Clip();
  if (c.owner && !IsWindow(c.owner)) c.owner = HWND();
  return c.owner;
}

HANDLE SetClipboardData(WORD wFormat, HANDLE hMem) {
  ClipboardState& c = Clip();
  if ((!OpenByCaller() && !c.rendering) || wFormat == 0) return HANDLE();
  auto it = c.data.find(wFormat);
  if (it != c.data.end()) {
    if (it->second != hMem) FreeData(wFormat, it->second);
    it->second = hMem;
  } else {
    c.data[wFormat] = hMem;
    c.order.push_back(wFormat);
  }
  if (!c.rendering) {
    c.changed = true;
    if (wFormat == CF_TEXT) c.textSet = true;
  }
  // hMem 0: the owner renders the format when it is asked for.
  return hMem;
}

HANDLE GetClipboardData(WORD wFormat) {
  if (!OpenByCaller()) return HANDLE();
  return Rendered(wFormat);
}

BOOL IsClipboardFormatAvailable(WORD wFormat) { return Clip().data.count(wFormat) != 0; }

int CountClipboardFormats() { return int(Clip().data.size()); }

WORD EnumClipboardFormats(WORD wFormat) {
  ClipboardState& c = Clip();
  if (!OpenByCaller()) return 0;
  if (wFormat == 0) return c.order.empty() ? WORD(0) : c.order.front();
  for (size_t i = 0; i + 1 < c.order.size(); ++i)
    if (c.order[i] == wFormat) return c.order[i + 1];
  return 0;
}

// Registered formats are the atoms of their names (0xC000 and up).
WORD RegisterClipboardFormat(LPCSTR lpFormatName) {
  if (!lpFormatName || !*lpFormatName) return 0;
  return GlobalAddAtom(lpFormatName);
}

int GetClipboardFormatName(WORD wFormat, LPSTR lpFormatName, int nMaxCount) {
  if (wFormat < 0xC000 || !lpFormatName || nMaxCount <= 0) return 0;
  return GlobalGetAtomName(ATOM(wFormat), lpFormatName, nMaxCount);
}

HWND SetClipboardViewer(HWND hWnd) {
  WatchWindows();
  ClipboardState& c = Clip();
  if (c.viewer && !IsWindow(c.viewer)) c.viewer = HWND();
  HWND next = c.viewer;
  c.viewer = hWnd;
  // The new viewer shows what is there now.
  if (hWnd && IsWindow(hWnd)) SendMessage(hWnd, WM_DRAWCLIPBOARD, 0, 0);
  return next;
}

HWND GetClipboardViewer() {
  ClipboardState& c = Clip();
  if (c.viewer && !IsWindow(c.viewer)) c.viewer = HWND();
  return c.viewer;
}

BOOL ChangeClipboardChain(HWND hWnd, HWND hWndNext) {
  ClipboardState& c = Clip();
  if (!hWnd) return FALSE;
  if (c.viewer == hWnd) {
    // Nobody points at the head of the chain: it simply moves on.
    c.viewer = hWndNext;
    return TRUE;
  }
  if (c.viewer && !IsWindow(c.viewer)) c.viewer = hWndNext;
  if (!c.viewer) return FALSE;
  return SendMessage(c.viewer, WM_CHANGECBCHAIN, WPARAM(WORD(hWnd)), LPARAM(WORD(hWndNext))) != 0;
}

// --- The edge to the host's clipboard -------------------------------------------

namespace platform::user {

void SetClipboardTextHook(std::function<void(const std::string&)> hook) {
  Clip().textHook = std::move(hook);
}

bool PutHostClipboardText(const std::string& hostText) {
  WatchWindows();
  ClipboardState& c = Clip();
  if (c.open && !StaleOpen()) return false;
  if (c.hostText == hostText) return true;
  if (hostText.empty()) {
    c.hostText = hostText;
    return true;
  }
  std::string ansi = ClipboardTextFromHost(hostText);
  if (TextNow(false) == ansi) {
    c.hostText = hostText;
    return true;
  }
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(ansi.size() + 1));
  char* p = h ? GlobalLock(h) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    return true;  // no room: the clipboard keeps what it has, and the host's text is asked again
  }
  std::copy(ansi.begin(), ansi.end(), p);
  p[ansi.size()] = 0;
  GlobalUnlock(h);
  c.hostText = hostText;
  c.fromHost = true;
  OpenClipboard(HWND());
  EmptyClipboard();
  SetClipboardData(CF_TEXT, h);
  c.textSet = false;  // the host has it already
  CloseClipboard();
  c.fromHost = false;
  return true;
}

void SetClipboardImageHook(std::function<bool(std::shared_ptr<const Surface>)> hook) {
  Clip().imageHook = std::move(hook);
}

namespace {

// Whether every pixel of a colour image is black or white.
bool BlackAndWhite(const Surface& image) {
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(image.bits.data() + size_t(y) * image.stride);
    for (int x = 0; x < image.width; ++x)
      if ((row[x] & 0xFFFFFF) != 0 && (row[x] & 0xFFFFFF) != 0xFFFFFF) return false;
  }
  return true;
}

// A bitmap of the image: monochrome when it has no other colours.
HBITMAP BitmapOf(const Surface& image) {
  if (image.width <= 0 || image.height <= 0) return HBITMAP();
  bool mono = image.bitsPerPixel == 1 || BlackAndWhite(image);
  HBITMAP h = CreateBitmap(image.width, image.height, 1, BYTE(mono ? 1 : 24), nullptr);
  gdi::BitmapObject* b = h ? gdi::GetBitmap(WORD(h)) : nullptr;
  if (!b || !b->surface) return h;
  Surface& to = *b->surface;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* from = image.bits.data() + size_t(y) * image.stride;
    if (image.bitsPerPixel == (mono ? 1 : 32)) {
      std::copy(from, from + std::min(image.stride, to.stride), to.Row1(y));
      continue;
    }
    // Colour pixels of black and white into one bit each.
    const uint32_t* px = reinterpret_cast<const uint32_t*>(from);
    uint8_t* row = to.Row1(y);
    std::fill(row, row + to.stride, 0);
    for (int x = 0; x < image.width; ++x)
      if (px[x] & 0xFFFFFF) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  return h;
}

}  // namespace

bool PutHostClipboardImage(const Surface& image, const std::string& hostText) {
  WatchWindows();
  ClipboardState& c = Clip();
  if (c.open && !StaleOpen()) return false;
  HBITMAP bm = BitmapOf(image);
  if (!bm) return true;  // no room: the clipboard keeps what it has
  HANDLE text = HANDLE();
  if (!hostText.empty()) {
    std::string ansi = ClipboardTextFromHost(hostText);
    text = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(ansi.size() + 1));
    if (char* p = text ? GlobalLock(text) : nullptr) {
      std::copy(ansi.begin(), ansi.end(), p);
      p[ansi.size()] = 0;
      GlobalUnlock(text);
    } else if (text) {
      GlobalFree(text);
      text = HANDLE();
    }
  }
  c.hostText = hostText;
  c.fromHost = true;
  OpenClipboard(HWND());
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bm);
  if (text) SetClipboardData(CF_TEXT, text);
  c.textSet = false;  // the host has it already
  CloseClipboard();
  c.fromHost = false;
  return true;
}

std::string ClipboardTextToHost(std::string_view ansi) {
  std::string utf8 = kernel::AnsiToUtf8(ansi);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i)
    if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) out += utf8[i];
  return out;
}

std::string ClipboardTextFromHost(std::string_view hostText) {
  std::string out;
  out.reserve(hostText.size() + hostText.size() / 8);
  size_t i = 0;
  while (i < hostText.size()) {
    auto c = static_cast<unsigned char>(hostText[i]);
    // One character: its lead byte and as many continuation bytes as the
    // lead byte calls for (fewer when the text breaks off).
    size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    size_t n = 1;
    while (n < want && i + n < hostText.size() &&
           (static_cast<unsigned char>(hostText[i + n]) & 0xC0) == 0x80)
      ++n;
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    std::optional<std::string> ansi = kernel::Utf8ToAnsi(hostText.substr(i, n));
    out += ansi && ansi->size() == 1 ? *ansi : std::string("?");
    i += n;
  }
  return out;
}

}  // namespace platform::user
