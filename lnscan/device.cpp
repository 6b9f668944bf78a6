// The scanner as LNSCAN sees it: SANE in lnscan-sane, a helper process of
// this device's own (helper.cpp), asked over a socket (link.h). A helper
// that hangs or dies costs only itself: every answer is awaited a bounded
// time, reads never wait (much), and a helper that fails is killed and
// started again at the next use.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "lnscan.h"

extern char** environ;

namespace lnscan {
namespace {

// How long SANE may take to answer: listing and opening, starting a scan
// (a lamp may warm up first), a read that is waiting, a cancel, and the
// helper's end.
constexpr int kAnswerMs = 10000, kListMs = 30000, kStartMs = 60000, kReadMs = 60000,
              kCancelMs = 5000, kQuitMs = 2000;
// What a tick waits for a read's answer: a helper that is working answers
// in far less; one that is not costs the window no more.
constexpr int kReadWaitMs = 5;

const char kStoppedAnswering[] = "it stopped answering";
const char kEnded[] = "SANE, which drives it, ended unexpectedly";

// A limit, shortened by LNSCAN_SANE_WAIT_MS (the tests' own, which cannot
// wait a minute for a scanner that hangs).
int Limit(int ms) {
  static const int most = [] {
    const char* v = getenv("LNSCAN_SANE_WAIT_MS");
    int n = v ? atoi(v) : 0;
    return n > 0 ? n : 0;
  }();
  return most ? std::min(ms, most) : ms;
}

long long NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// lnscan-sane, beside this module (lnscan.exe) in the build and the
// installed program's folder alike.
std::string HelperPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&HelperPath), &info) || !info.dli_fname) return "lnscan-sane";
  std::string self = info.dli_fname;
  size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "lnscan-sane";
}

// Waits up to ms for pid to end, then kills it; false when it is still
// not gone (it stays on the list to be reaped later).
bool Reap(pid_t pid, int ms) {
  const long long until = NowMs() + ms;
  for (bool killed = false;;) {
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    if (NowMs() >= until) {
      if (killed) return false;
      kill(pid, SIGKILL);
      killed = true;
      continue;
    }
    usleep(1000);
  }
}

}  // namespace

std::string Device::StatusText(SANE_Status status) const {
  if (status == failStatus_ && !failText_.empty()) return failText_;
  return "status " + std::to_string(int(status));
}

Device::~Device() {
  Close();
  Quit();
  for (pid_t pid : retired_) Reap(pid, kQuitMs);
}

bool Device::Spawn(std::string* error) {
  ReapRetired(kQuitMs);
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    *error = "no socket for SANE's program";
    return false;
  }
  // The helper's end goes to its descriptor 3; one that is 3 already
  // would keep its close-on-exec there.
  if (sv[1] == link::kHelperFd) {
    int moved = fcntl(sv[1], F_DUPFD_CLOEXEC, 10);
    close(sv[1]);
    sv[1] = moved;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sv[1], link::kHelperFd);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string path = HelperPath();
  char name[] = "lnscan-sane";
  char* argv[] = {name, nullptr};
  pid_t pid = -1;
  int failed = sv[1] < 0 ? EBADF : posix_spawn(&pid, path.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (sv[1] >= 0) close(sv[1]);
  if (failed) {
    close(sv[0]);
    *error = "SANE's program " + path + " cannot be started (" + strerror(failed) + ")";
    return false;
  }
  pid_ = pid;
  fd_ = sv[0];
  inbox_.clear();
  reading_ = false;
  helperOpen_ = false;
  link::Writer hello(link::kHello);
  if (!Ask(hello, kAnswerMs, error)) return false;
  lost_.clear();
  return true;
}

bool Device::Connect(std::string* error) { return pid_ > 0 || Spawn(error); }

void Device::Drop(const char* why) {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    if (!Reap(pid_, kQuitMs)) retired_.push_back(pid_);
  }
  if (fd_ >= 0) close(fd_);
  pid_ = -1;
  fd_ = -1;
  inbox_.clear();
  reading_ = scanning_ = helperOpen_ = false;
  lost_ = why;
}

void Device::Quit() {
  if (pid_ <= 0) return;
  link::Writer quit(link::kQuit);
  const std::vector<uint8_t>& data = quit.Finish();
  (void)!send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  close(fd_);  // and a helper stuck elsewhere ends on the next look
  retired_.push_back(pid_);
  pid_ = -1;
  fd_ = -1;
  inbox_.clear();
  reading_ = scanning_ = helperOpen_ = false;
}

void Device::ReapRetired(int ms) {
  std::vector<pid_t> left;
  for (pid_t pid : retired_)
    if (!Reap(pid, ms)) left.push_back(pid);
  retired_.swap(left);
}

bool Device::Send(link::Writer& w) {
  const std::vector<uint8_t>& data = w.Finish();
  size_t at = 0;
  while (at < data.size()) {
    ssize_t put = send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;  // gone, or not reading what little we send
    at += size_t(put);
  }
  return true;
}

int Device::Receive(int waitMs) {
  const long long until = NowMs() + waitMs;
  for (;;) {
    if (inbox_.size() >= 4) {
      uint32_t length;
      memcpy(&length, inbox_.data(), 4);
      if (length == 0 || length > link::kMaxMessage) return -1;
      if (inbox_.size() >= 4 + size_t(length)) {
        answer_.assign(inbox_.begin() + 4, inbox_.begin() + 4 + length);
        inbox_.erase(inbox_.begin(), inbox_.begin() + 4 + length);
        return 1;
      }
    }
    long long left = until - NowMs();
    pollfd p{fd_, POLLIN, 0};
    int ready = poll(&p, 1, int(std::max(0LL, left)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready < 0 ? -1 : 0;
    uint8_t buffer[65536];
    ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return -1;
    inbox_.insert(inbox_.end(), buffer, buffer + got);
  }
}

bool Device::Answered(uint8_t op, link::Reader* in, std::string* error) {
  const uint8_t got = in->Op();
  lastStatus_ = SANE_Status(in->I32());
  lastText_ = in->Text(4096);
  if (!in->ok() || got != op) {
    Drop(kEnded);
    *error = kEnded;
    return false;
  }
  if (lastStatus_ != SANE_STATUS_GOOD) {
    failStatus_ = lastStatus_;
    failText_ = *error = lastText_;
    return false;
  }
  return true;
}

bool Device::Ask(link::Writer& w, int limitMs, std::string* error, link::Reader* out) {
  if (pid_ <= 0) {
    *error = lost_.empty() ? kEnded : lost_;
    return false;
  }
  const uint8_t op = w.Finish()[4];
  if (!Send(w)) {
    Drop(kEnded);
    *error = kEnded;
    return false;
  }
  int got = Receive(Limit(limitMs));
  if (got <= 0) {
    Drop(got < 0 ? kEnded : kStoppedAnswering);
    *error = lost_;
    return false;
  }
  link::Reader in(answer_.data(), answer_.size());
  if (!Answered(op, &in, error)) return false;
  if (out) *out = in;
  return true;
}

bool Device::Ensure(std::string* error) {
  if (pid_ <= 0 && !Spawn(error)) return false;
  if (open_ && !helperOpen_) {
    link::Writer w(link::kOpen);
    w.Text(name_);
    if (!Ask(w, kAnswerMs, error)) return false;
    helperOpen_ = true;
  }
  return true;
}

std::vector<DeviceName> Device::Find() {
  std::vector<DeviceName> found;
  std::string error;
  if (!Ensure(&error)) return found;
  link::Writer w(link::kDevices);
  link::Reader in(nullptr, 0);
  if (!Ask(w, kListMs, &error, &in)) return found;
  const int32_t count = in.I32();
  for (int32_t i = 0; in.ok() && i < count && uint32_t(i) < link::kMaxDevices; ++i) {
    DeviceName d;
    d.name = in.Text(4096);
    d.label = in.Text(4096);
    if (in.ok()) found.push_back(d);
  }
  if (!in.AtEnd()) {
    Drop(kEnded);
    found.clear();
  }
  return found;
}

bool Device::Open(const std::string& name, std::string* error) {
  Close();
  if (!Ensure(error)) return false;
  link::Writer w(link::kOpen);
  w.Text(name);
  if (!Ask(w, kAnswerMs, error)) return false;
  helperOpen_ = open_ = true;
  name_ = name;
  link::Writer ask(link::kOffered);
  link::Reader in(nullptr, 0);
  if (!Ask(ask, kAnswerMs, error, &in)) {
    open_ = false;
    name_.clear();
    return false;
  }
  Offer o;
  o.lineArt = in.I32() != 0;
  o.grey = in.I32() != 0;
  const int32_t count = in.I32();
  for (int32_t i = 0; in.ok() && i < count && uint32_t(i) < link::kMaxResolutions; ++i)
    o.resolutions.push_back(in.I32());
  const int32_t kind = in.I32();
  o.current.kind = kind == int32_t(Kind::GreyDithered)    ? Kind::GreyDithered
                   : kind == int32_t(Kind::GreyThreshold) ? Kind::GreyThreshold
                                                          : Kind::LineArt;
  o.current.dpi = in.I32();
  o.current.left = in.F64();
  o.current.top = in.F64();
  o.current.width = in.F64();
  o.current.height = in.F64();
  o.maxWidth = in.F64();
  o.maxHeight = in.F64();
  if (!in.AtEnd()) {
    Drop(kEnded);
    *error = kEnded;
    open_ = false;
    name_.clear();
    return false;
  }
  offer_ = o;
  return true;
}

void Device::Close() {
  if (open_ && helperOpen_ && pid_ > 0) {
    std::string error;
    link::Writer w(link::kClose);
    Ask(w, kAnswerMs, &error);
  }
  helperOpen_ = open_ = false;
  name_.clear();
  offer_ = Offer();
}

bool Device::Apply(const Settings& s, std::string* error) {
  if (!open_ || !Ensure(error)) return false;
  link::Writer w(link::kApply);
  w.I32(int32_t(s.kind)).I32(s.dpi).F64(s.left).F64(s.top).F64(s.width).F64(s.height);
  return Ask(w, kAnswerMs, error);
}

bool Device::Start(SANE_Parameters* p, std::string* error) {
  if (!open_ || !Ensure(error)) return false;
  link::Writer w(link::kStart);
  link::Reader in(nullptr, 0);
  scanning_ = true;  // a start that does not answer is cancelled as a scan
  if (!Ask(w, kStartMs, error, &in)) return false;
  p->format = SANE_Frame(in.I32());
  p->last_frame = in.I32();
  p->bytes_per_line = in.I32();
  p->pixels_per_line = in.I32();
  p->lines = in.I32();
  p->depth = in.I32();
  if (!in.AtEnd()) {
    Drop(kEnded);
    *error = kEnded;
    return false;
  }
  return true;
}

SANE_Status Device::Read(SANE_Byte* buffer, SANE_Int max, SANE_Int* length) {
  *length = 0;
  if (pid_ <= 0 || !helperOpen_) return SANE_STATUS_IO_ERROR;
  if (!reading_) {
    asked_ = std::min<SANE_Int>(max, link::kMaxRead);
    link::Writer w(link::kRead);
    w.I32(asked_);
    if (!Send(w)) {
      Drop(kEnded);
      return SANE_STATUS_IO_ERROR;
    }
    reading_ = true;
    readSince_ = NowMs();
  }
  int got = Receive(kReadWaitMs);
  if (got == 0) {
    if (NowMs() - readSince_ < Limit(kReadMs))
      return SANE_STATUS_GOOD;  // the next tick looks again
    Drop(kStoppedAnswering);
    return SANE_STATUS_IO_ERROR;
  }
  if (got < 0) {
    Drop(kEnded);
    return SANE_STATUS_IO_ERROR;
  }
  reading_ = false;
  link::Reader in(answer_.data(), answer_.size());
  std::string error;
  bool good = Answered(link::kRead, &in, &error);
  if (pid_ <= 0) return SANE_STATUS_IO_ERROR;  // a broken answer
  int32_t n = in.Bytes(buffer, std::min(asked_, max));
  if (n < 0 || !in.AtEnd()) {
    Drop(kEnded);
    return SANE_STATUS_IO_ERROR;
  }
  *length = n;
  if (lastStatus_ == SANE_STATUS_EOF) scanning_ = false;
  return good ? SANE_STATUS_GOOD : lastStatus_;
}

void Device::Cancel() {
  if (pid_ <= 0 || !helperOpen_) return;
  std::string error;
  // A read under way is answered first: the helper does one thing at a time.
  if (reading_) {
    int got = Receive(Limit(kCancelMs));
    reading_ = false;
    if (got <= 0) return Drop(got < 0 ? kEnded : kStoppedAnswering);
  }
  const bool midway = scanning_;
  link::Writer w(link::kCancel);
  if (!Ask(w, kCancelMs, &error)) return;
  scanning_ = false;
  // A backend may end its reader thread by asynchronous cancellation,
  // which can leave the helper's loader or malloc locked: a helper that
  // stopped a scan midway is not trusted with the next. It ends by itself;
  // the next use starts another and opens the device again.
  if (midway) Quit();
}

}  // namespace lnscan
