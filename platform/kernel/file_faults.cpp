#include "file_faults.h"

#include <algorithm>
#include <vector>

#include "cp1252.h"
#include "drives.h"
#include "path_parts.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace platform::kernel {
namespace {

enum class FaultKind {
  FailWrites,
  ShortWrites,
  DiskFull,
  FailOpen,
  FailCreate,
  FailFileFlush,
  FailDirectoryFlush
};

struct Fault {
  debug::FaultTarget target;
  FaultKind kind;
  // Bytes still to be granted; used by ShortWrites and DiskFull and left at 0 for the other kinds.
  uint64_t remaining = 0;
};

std::vector<Fault>& Faults() {
  static std::vector<Fault> faults;
  return faults;
}

std::string BaseName(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Swap files are named "~VME" + four hex digits + ".TMP", in any case.
bool IsSwapFile(const std::string& host) {
  std::string name = BaseName(host);
  return name.size() == 12 && AnsiEqualNoCase(name.substr(0, 4), "~vme") &&
         AnsiEqualNoCase(name.substr(8), ".tmp");
}

// The DOS path is resolved anew at each check, so a relative target follows the current drive and
// directory. One that does not resolve matches nothing.
bool Matches(const debug::FaultTarget& t, const std::string& host) {
  if (t.swapFiles) return IsSwapFile(host);
  auto target = DosToHostForCreate(t.dosPath);
  return target && NormalizeHostPath(*target) == NormalizeHostPath(host);
}

void Add(const debug::FaultTarget& target, FaultKind kind, uint64_t n = 0) {
  Faults().push_back(Fault{target, kind, n});
}

}  // namespace

bool FileFaultsSet() { return !Faults().empty(); }

bool OpenForbidden(const std::string& host) {
  for (const Fault& f : Faults())
    if (f.kind == FaultKind::FailOpen && Matches(f.target, host)) return true;
  return false;
}

bool CreateForbidden(const std::string& hostDirectory) {
  for (const Fault& f : Faults())
    if (f.kind == FaultKind::FailCreate && Matches(f.target, hostDirectory)) return true;
  return false;
}

bool FlushForbidden(const std::string& host) {
  for (const Fault& f : Faults())
    if (f.kind == FaultKind::FailFileFlush && Matches(f.target, ParentOf(host))) return true;
  return false;
}

bool DirectoryFlushForbidden(const std::string& hostDirectory) {
  for (const Fault& f : Faults())
    if (f.kind == FaultKind::FailDirectoryFlush && Matches(f.target, hostDirectory)) return true;
  return false;
}

namespace {

struct CallRecord {
  bool on = false;
  std::vector<std::string> calls;
};

CallRecord& Calls() {
  static CallRecord record;
  return record;
}

}  // namespace

bool FileCallsRecorded() { return Calls().on; }

void NoteFileCall(const char* verb, const std::string& path, const std::string& other) {
  CallRecord& r = Calls();
  if (!r.on) return;
  std::string entry = std::string(verb) + " " + path + (other.empty() ? "" : " " + other);
  if (std::string(verb) == "write" && !r.calls.empty() && r.calls.back() == entry) return;
  r.calls.push_back(std::move(entry));
}

int64_t WriteAllowance(const std::string& host, uint64_t pos, uint64_t length, uint64_t n) {
  uint64_t allowed = n;
  for (Fault& f : Faults()) {
    if (f.kind != FaultKind::FailWrites && f.kind != FaultKind::ShortWrites &&
        f.kind != FaultKind::DiskFull)
      continue;
    if (!Matches(f.target, host)) continue;
    switch (f.kind) {
      case FaultKind::FailWrites: return -1;
      case FaultKind::ShortWrites: allowed = std::min(allowed, f.remaining); break;
      case FaultKind::DiskFull: {
        // Only bytes beyond the file's end take space.
        uint64_t limit = length + f.remaining;  // the end the disk allows
        allowed = pos >= limit ? 0 : std::min(allowed, limit - pos);
        break;
      }
      default: break;
    }
  }
  for (Fault& f : Faults()) {
    if (!Matches(f.target, host)) continue;
    if (f.kind == FaultKind::ShortWrites) f.remaining -= std::min(f.remaining, allowed);
    if (f.kind == FaultKind::DiskFull) {
      uint64_t end = pos + allowed;
      uint64_t grown = end > length ? end - length : 0;
      f.remaining -= std::min(f.remaining, grown);
    }
  }
  return int64_t(allowed);
}

}  // namespace platform::kernel

namespace platform::debug {

using kernel::FaultKind;

void FailWrites(const FaultTarget& target) { kernel::Add(target, FaultKind::FailWrites); }
void ShortWritesAfter(const FaultTarget& target, uint64_t n) {
  kernel::Add(target, FaultKind::ShortWrites, n);
}
void DiskFullAfter(const FaultTarget& target, uint64_t n) {
  kernel::Add(target, FaultKind::DiskFull, n);
}
void FailOpen(const FaultTarget& target) { kernel::Add(target, FaultKind::FailOpen); }
void FailCreateIn(const std::string& dosDirectory) {
  kernel::Add(FaultTarget::Path(dosDirectory), FaultKind::FailCreate);
}
void FailFileFlushIn(const std::string& dosDirectory) {
  kernel::Add(FaultTarget::Path(dosDirectory), FaultKind::FailFileFlush);
}
void FailDirectoryFlush(const std::string& dosDirectory) {
  kernel::Add(FaultTarget::Path(dosDirectory), FaultKind::FailDirectoryFlush);
}
void ClearFileFaults() { kernel::Faults().clear(); }

void RecordFileCalls(bool on) {
  kernel::Calls().on = on;
  kernel::Calls().calls.clear();
}
std::vector<std::string> FileCalls() { return kernel::Calls().calls; }

}  // namespace platform::debug
