// A cupsd of the test's own: its own configuration directory, a port on
// the loopback, and three queues whose device is a file of that
// directory: "pdfq" takes PDF, "rasterq" PWG raster, and "closedq" is not
// accepting jobs. Only the queues' own filter (a plain copy) is known to
// it, so the job's file holds what was sent. It stops with the object,
// or with the test process.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace printtest {

class PrivateCupsd {
 public:
  PrivateCupsd() = default;
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Starts it in a new directory of its own and points CUPS_SERVER at it.
  // False, with the reason, when cupsd cannot run on this machine.
  bool Start(std::string* why);
  void Stop();                 // and removes its directory
  std::string Server() const;  // "127.0.0.1:port"

  // The completed jobs of a queue, oldest first.
  std::vector<int> CompletedJobs(const std::string& queue) const;
  // Waits (a few seconds at most) for a queue's count of completed jobs.
  bool WaitForJobs(const std::string& queue, size_t count) const;
  // The copies a job asked for; -1 when it cannot be told.
  int JobCopies(int job) const;
  // The scheduler's error log, for a failure's message.
  std::string Log() const;
  // What the queue's device last received.
  std::string DeviceFile(const std::string& queue) const;

 private:
  bool Launch(std::string* why);
  void Kill();
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Skips the test (exit 77, which ctest counts as skipped) with a reason.
[[noreturn]] void SkipTest(const std::string& why);

}  // namespace printtest
