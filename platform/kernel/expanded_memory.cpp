// The expanded-memory manager: a pool of 16 KB pages handed out to handles,
// and a page frame of four windows (physical pages 0 to 3) at segment D000h
// through which mapped logical pages are seen. The pages live in one memory
// file; a window is that file's page mapped again at the window's address,
// so what is written through a window is in the page itself, and a page
// mapped into two windows shows the same bytes in both. A window that shows
// no page has no memory behind it at all.
//
// The manager's device header, whose name "EMMXXXX0" tells programs that it
// is there, lies at the segment of its interrupt vector.
#include "expanded_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel_debug.h"
#include "profile.h"

namespace platform::kernel {
namespace {

constexpr DWORD kPage = 16384;
constexpr int kWindows = 4;
constexpr int kMostPages = 2048;  // 32 MB, the most that version 4.0 addresses
constexpr int kMostHandles = 255;
constexpr WORD kFrameSegment = 0xD000;
constexpr WORD kDriverSegment = 0x0C80;
constexpr WORD kEntryOffset = 0x0040;
constexpr DWORD kFrameLinear = DWORD(kFrameSegment) << 4;
constexpr DWORD kDriverLinear = DWORD(kDriverSegment) << 4;
constexpr WORD kUnmapped = 0xFFFF;

// Error codes of the manager (AH).
constexpr BYTE kFault = 0x80;
constexpr BYTE kBadHandle = 0x83;
constexpr BYTE kBadFunction = 0x84;
constexpr BYTE kNoHandles = 0x85;
constexpr BYTE kTooManyPages = 0x87;
constexpr BYTE kNotEnoughPages = 0x88;
constexpr BYTE kZeroPages = 0x89;
constexpr BYTE kBadLogicalPage = 0x8A;
constexpr BYTE kBadPhysicalPage = 0x8B;
constexpr BYTE kMapSaved = 0x8D;
constexpr BYTE kNoSavedMap = 0x8E;

struct Window {
  WORD handle = 0;
  WORD logical = kUnmapped;
};

struct Handle {
  std::vector<int> pages;  // logical page -> page of the pool
  bool saved = false;
  std::array<Window, kWindows> savedMap{};
};

class Manager {
 public:
  bool On() {
    Configure();
    return frame_ != nullptr;
  }

  void Start(int pages, BYTE version) {
    Stop();
    configured_ = true;
    const long host = sysconf(_SC_PAGESIZE);
    // A window must be whole host pages to be mapped on its own.
    if (pages <= 0 || host <= 0 || kPage % DWORD(host) != 0) return;
    pages = pages > kMostPages ? kMostPages : pages;
    fd_ = memfd_create("expanded-memory", MFD_CLOEXEC);
    if (fd_ < 0) return;
    if (ftruncate(fd_, off_t(pages) * kPage) != 0) return Stop();
    void* f = mmap(nullptr, kWindows * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (f == MAP_FAILED) return Stop();
    frame_ = static_cast<BYTE*>(f);
    version_ = version;
    poolUsed_.assign(size_t(pages), false);
    free_ = pages;
  }

  void Stop() {
    if (frame_) munmap(frame_, kWindows * kPage);
    if (fd_ >= 0) close(fd_);
    frame_ = nullptr;
    fd_ = -1;
    handles_.clear();
    windows_.fill(Window{});
    poolUsed_.clear();
    free_ = 0;
  }

  void Call(DOSREGS& r) {
    Configure();
    if (!frame_) return;
    const BYTE function = HIBYTE(r.ax);
    ++calls_;
    ++callsOf_[function];
    if (refused_.count(function)) return Refuse(r, function);
    switch (function) {
      case 0x40:  // status
        return Ok(r);
      case 0x41:  // page frame segment
        r.bx = kFrameSegment;
        return Ok(r);
      case 0x42:  // unallocated and total pages
        r.bx = WORD(free_);
        r.dx = WORD(poolUsed_.size());
        return Ok(r);
      case 0x43: return Allocate(r);
      case 0x44: return Map(r);
      case 0x45: return Deallocate(r);
      case 0x46:  // version
        r.ax = version_;
        return;
      case 0x47:
      case 0x48: return SaveOrRestore(r, function == 0x47);
      case 0x4B:  // handles in use
        r.bx = WORD(handles_.size());
        return Ok(r);
      case 0x4C: {  // pages of a handle
        Handle* h = Find(r.dx);
        if (!h) return Error(r, kBadHandle);
        r.bx = WORD(h->pages.size());
        return Ok(r);
      }
      case 0x51:
        if (version_ >= 0x40) return Reallocate(r);
        break;
    }
    Error(r, kBadFunction);
  }

  LPSTR Address(DWORD linear) {
    Configure();
    if (!frame_) return nullptr;
    if (linear >= kFrameLinear && linear < kFrameLinear + kWindows * kPage)
      return reinterpret_cast<LPSTR>(frame_ + (linear - kFrameLinear));
    if (linear >= kDriverLinear && linear < kDriverLinear + sizeof header_)
      return reinterpret_cast<LPSTR>(header_.data() + (linear - kDriverLinear));
    return nullptr;
  }

  DWORD Vector() { return On() ? MAKELONG(kEntryOffset, kDriverSegment) : 0; }

  std::mutex m;
  std::set<BYTE> refused_;
  uint64_t calls_ = 0;
  std::map<BYTE, uint64_t> callsOf_;

 private:
  // The settings are read once, at the first look.
  void Configure() {
    if (configured_) return;
    configured_ = true;
    long pages = 0;
    if (const char* env = std::getenv("LIMNAR_EMS_PAGES"); env && *env) {
      pages = PageCount(env);
    } else if (auto ini = WinIniValue("kernel", "EMSPages")) {
      pages = PageCount(*ini);
    }
    if (pages > 0) Start(int(pages > kMostPages ? kMostPages : pages), 0x40);
  }

  // A whole number of pages, blanks around it allowed; anything else is 0.
  static long PageCount(const std::string& text) {
    char* end;
    const long n = std::strtol(text.c_str(), &end, 10);
    while (*end == ' ' || *end == '\t') ++end;
    return *end || n < 0 ? 0 : n;
  }

  static void Ok(DOSREGS& r) { r.ax = WORD(r.ax & 0x00FF); }
  static void Error(DOSREGS& r, BYTE code) { r.ax = WORD((code << 8) | (r.ax & 0x00FF)); }

  void Refuse(DOSREGS& r, BYTE function) {
    if (function == 0x51) {
      if (Handle* h = Find(r.dx)) r.bx = WORD(h->pages.size());
    }
    Error(r, function == 0x43 || function == 0x51 ? kNotEnoughPages : kFault);
  }

  Handle* Find(WORD handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : &it->second;
  }

  bool TakePages(Handle& h, int count) {
    if (count > free_) return false;
    for (size_t p = 0; p < poolUsed_.size() && count > 0; ++p) {
      if (poolUsed_[p]) continue;
      poolUsed_[p] = true;
      h.pages.push_back(int(p));
      --free_;
      --count;
    }
    return true;
  }

  // Gives back the handle's pages from logical page keep on; windows that
  // showed them show nothing now.
  void DropPages(WORD handle, Handle& h, size_t keep) {
    for (int w = 0; w < kWindows; ++w) {
      if (windows_[size_t(w)].handle == handle && windows_[size_t(w)].logical != kUnmapped &&
          windows_[size_t(w)].logical >= keep)
        Show(w, 0, kUnmapped);
    }
    for (size_t i = keep; i < h.pages.size(); ++i) {
      poolUsed_[size_t(h.pages[i])] = false;
      ++free_;
    }
    h.pages.resize(keep);
  }

  void Allocate(DOSREGS& r) {
    const int want = r.bx;
    if (want == 0) return Error(r, kZeroPages);
    if (want > int(poolUsed_.size())) return Error(r, kTooManyPages);
    if (want > free_) return Error(r, kNotEnoughPages);
    if (handles_.size() >= size_t(kMostHandles)) return Error(r, kNoHandles);
    WORD id = 1;
    while (handles_.count(id)) ++id;
    Handle& h = handles_[id];
    TakePages(h, want);
    r.dx = id;
    Ok(r);
  }

  void Deallocate(DOSREGS& r) {
    Handle* h = Find(r.dx);
    if (!h) return Error(r, kBadHandle);
    if (h->saved) return Error(r, 0x86);  // a saved mapping must be restored first
    DropPages(r.dx, *h, 0);
    handles_.erase(r.dx);
    Ok(r);
  }

  void Reallocate(DOSREGS& r) {
    Handle* h = Find(r.dx);
    if (!h) return Error(r, kBadHandle);
    const int want = r.bx, have = int(h->pages.size());
    r.bx = WORD(have);
    if (want > int(poolUsed_.size())) return Error(r, kTooManyPages);
    if (want > have && !TakePages(*h, want - have)) return Error(r, kNotEnoughPages);
    if (want < have) DropPages(r.dx, *h, size_t(want));
    r.bx = WORD(h->pages.size());
    Ok(r);
  }

  void Map(DOSREGS& r) {
    const int window = LOBYTE(r.ax);
    Handle* h = Find(r.dx);
    if (!h) return Error(r, kBadHandle);
    if (window >= kWindows) return Error(r, kBadPhysicalPage);
    if (r.bx != kUnmapped && r.bx >= h->pages.size()) return Error(r, kBadLogicalPage);
    if (!Show(window, r.dx, r.bx)) return Error(r, kFault);
    Ok(r);
  }

  void SaveOrRestore(DOSREGS& r, bool save) {
    Handle* h = Find(r.dx);
    if (!h) return Error(r, kBadHandle);
    if (save) {
      if (h->saved) return Error(r, kMapSaved);
      h->savedMap = windows_;
      h->saved = true;
      return Ok(r);
    }
    if (!h->saved) return Error(r, kNoSavedMap);
    h->saved = false;
    for (int w = 0; w < kWindows; ++w) {
      const Window& s = h->savedMap[size_t(w)];
      Handle* owner = Find(s.handle);
      const bool valid = owner && s.logical != kUnmapped && s.logical < owner->pages.size();
      Show(w, valid ? s.handle : 0, valid ? s.logical : kUnmapped);
    }
    Ok(r);
  }

  // Puts the handle's logical page into the window, or nothing.
  bool Show(int window, WORD handle, WORD logical) {
    void* at = frame_ + size_t(window) * kPage;
    void* got;
    if (logical == kUnmapped) {
      got = mmap(at, kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    } else {
      const off_t where = off_t(handles_[handle].pages[logical]) * kPage;
      got = mmap(at, kPage, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd_,
                 where);
    }
    if (got == MAP_FAILED) return false;
    windows_[size_t(window)] = logical == kUnmapped ? Window{} : Window{handle, logical};
    return true;
  }

  bool configured_ = false;
  int fd_ = -1;
  BYTE* frame_ = nullptr;
  BYTE version_ = 0x40;
  std::vector<bool> poolUsed_;
  int free_ = 0;
  std::map<WORD, Handle> handles_;
  std::array<Window, kWindows> windows_{};
  // The device header: attributes and entry points, then the device name.
  std::array<BYTE, 18> header_{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x00, 0x00, 0x00,
                               0x00, 'E',  'M',  'M',  'X',  'X',  'X',  'X',  '0'};
};

Manager& Emm() {
  static Manager* m = new Manager;  // pointers into its frame outlive the exit handlers
  return *m;
}

}  // namespace

bool ExpandedMemoryOn() {
  std::lock_guard<std::mutex> g(Emm().m);
  return Emm().On();
}

void ExpandedMemoryCall(DOSREGS& regs) {
  std::lock_guard<std::mutex> g(Emm().m);
  Emm().Call(regs);
}

DWORD ExpandedMemoryVector() {
  std::lock_guard<std::mutex> g(Emm().m);
  return Emm().Vector();
}

LPSTR ExpandedMemoryAddress(DWORD linear) {
  std::lock_guard<std::mutex> g(Emm().m);
  return Emm().Address(linear);
}

}  // namespace platform::kernel

namespace platform::debug {

void SetExpandedMemory(int pages, BYTE version) {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  kernel::Emm().Start(pages, version);
}

void RefuseExpandedMemoryFunction(BYTE function) {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  kernel::Emm().refused_.insert(function);
}

void ClearExpandedMemoryFaults() {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  kernel::Emm().refused_.clear();
}

uint64_t ExpandedMemoryCalls() {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  return kernel::Emm().calls_;
}

uint64_t ExpandedMemoryCalls(BYTE function) {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  return kernel::Emm().callsOf_[function];
}

void ResetExpandedMemoryCalls() {
  std::lock_guard<std::mutex> g(kernel::Emm().m);
  kernel::Emm().calls_ = 0;
  kernel::Emm().callsOf_.clear();
}

}  // namespace platform::debug
