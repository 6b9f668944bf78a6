#include "cupsd_env.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace printtest {
namespace {

namespace fs = std::filesystem;
constexpr const char* kCupsd = "/usr/sbin/cupsd";

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

bool Answers(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (s >= 0) close(s);
  return ok;
}

// A small PPD: A4 and Letter, 150 to 600 dpi, and the one filter, a copy
// of the document as it came.
std::string Ppd(const std::string& model, const std::string& format) {
  std::ostringstream p;
  p << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    << "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"LIMNAR.PPD\"\n"
    << "*Manufacturer: \"Limnar\"\n*Product: \"(Test)\"\n*ModelName: \"" << model << "\"\n"
    << "*ShortNickName: \"" << model << "\"\n*NickName: \"" << model << "\"\n"
    << "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
    << "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
    << "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
    << "*cupsFilter2: \"" << format << " " << format << " 0 gziptoany\"\n";
  for (const char* ui : {"PageSize", "PageRegion"}) {
    p << "*OpenUI *" << ui << "/Media Size: PickOne\n*OrderDependency: 10 AnySetup *" << ui
      << "\n*Default" << ui << ": A4\n"
      << "*" << ui << " A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
      << "*" << ui << " Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
      << "*CloseUI: *" << ui << "\n";
  }
  p << "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
    << "*ImageableArea Letter/Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
    << "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/Letter: \"612 792\"\n"
    << "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
    << "*DefaultResolution: 300dpi\n";
  for (int dpi : {150, 300, 600})
    p << "*Resolution " << dpi << "dpi/" << dpi << " dpi: \"<</HWResolution[" << dpi << " " << dpi
      << "]>>setpagedevice\"\n";
  p << "*CloseUI: *Resolution\n";
  return p.str();
}

std::string Queue(const std::string& name, const std::string& info, const std::string& dir,
                  bool accepting) {
  return "<Printer " + name + ">\nInfo " + info + "\nDeviceURI file://" + dir + "/out/" + name +
         ".prn\nState Idle\nAccepting " + (accepting ? "Yes" : "No") + "\nShared No\n</Printer>\n";
}

ipp_t* Request(ipp_op_t op) {
  ipp_t* r = ippNewRequest(op);
  ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return r;
}

// A new directory for the scheduler. When it runs as root, its filters run
// as another user, who must reach the spooled files: the directory then
// lies in the system's directory for temporary files, which everyone can
// pass through, rather than in the test's own (which only its owner can).
std::string MakeDirectory() {
  const char* tmp = getenv("TMPDIR");
  std::string base = geteuid() == 0 || !tmp || !*tmp ? P_tmpdir : tmp;
  std::string pattern = base + "/limnar-cupsd-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) return std::string();
  return name.data();
}

}  // namespace

void SkipTest(const std::string& why) {
  std::cout << "Skipped: " << why << std::endl;
  std::_Exit(77);
}

PrivateCupsd::~PrivateCupsd() { Stop(); }

std::string PrivateCupsd::Server() const { return "127.0.0.1:" + std::to_string(port_); }

bool PrivateCupsd::Start(std::string* why) {
  if (access(kCupsd, X_OK) != 0) {
    *why = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
    return false;
  }
  if (access("/usr/lib/cups/filter/gziptoany", X_OK) != 0) {
    *why = "the gziptoany filter is not installed (Debian package cups-core-drivers)";
    return false;
  }
  dir_ = MakeDirectory();
  if (dir_.empty()) {
    *why = "no directory for cupsd";
    return false;
  }
  for (const char* sub : {"spool", "cache", "state", "log", "out", "ppd", "data/mime"})
    fs::create_directories(dir_ + "/" + sub);
  // The scheduler writes the devices' files; when it runs as root its
  // filters run as another user.
  fs::permissions(dir_ + "/out", fs::perms::all);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  Write(dir_ + "/data/mime/mime.types",
        "application/pdf pdf string(0,%PDF)\n"
        "image/pwg-raster string(0,\"RaS2\") + string(4,PwgRaster<00>) priority(150)\n"
        "application/octet-stream\n");
  Write(dir_ + "/data/mime/mime.convs", "");
  Write(dir_ + "/ppd/pdfq.ppd", Ppd("Limnar PDF", "application/pdf"));
  Write(dir_ + "/ppd/rasterq.ppd", Ppd("Limnar Raster", "image/pwg-raster"));
  Write(dir_ + "/ppd/closedq.ppd", Ppd("Limnar PDF", "application/pdf"));
  Write(dir_ + "/printers.conf", Queue("pdfq", "Test PDF Queue", dir_, true) +
                                     Queue("rasterq", "Test Raster Queue", dir_, true) +
                                     Queue("closedq", "Closed Queue", dir_, false));
  Write(dir_ + "/cups-files.conf",
        "FileDevice Yes\nServerRoot " + dir_ + "\nDataDir " + dir_ + "/data\nStateDir " + dir_ +
            "/state\nCacheDir " + dir_ + "/cache\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ +
            "/spool\nAccessLog " + dir_ + "/log/access_log\nErrorLog " + dir_ +
            "/log/error_log\nPageLog " + dir_ + "/log/page_log\nPrintcap " + dir_ + "/printcap\n");
  for (int attempt = 0; attempt < 3; attempt++)
    if (Launch(why)) return true;
  return false;
}

bool PrivateCupsd::Launch(std::string* why) {
  port_ = FreePort();
  Write(dir_ + "/cupsd.conf",
        "Listen 127.0.0.1:" + std::to_string(port_) +
            "\nBrowsing No\nWebInterface No\nLogLevel info\nMaxJobs 100\n"
            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
  const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
  const std::string out = dir_ + "/log/cupsd.out";
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    FILE* f = freopen(out.c_str(), "w", stdout);
    (void)f;
    dup2(1, 2);
    execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), (char*)nullptr);
    _exit(127);
  }
  if (pid_ < 0) {
    *why = "cannot start cupsd";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream log(out);
      std::stringstream text;
      text << log.rdbuf();
      *why = "cupsd stopped at once: " + text.str();
      return false;
    }
    if (Answers(port_)) {
      setenv("CUPS_SERVER", Server().c_str(), 1);
      cupsSetServer(Server().c_str());
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
  *why = "cupsd did not answer on port " + std::to_string(port_);
  return false;
}

void PrivateCupsd::Stop() {
  Kill();
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
}

void PrivateCupsd::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; i++) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::vector<int> PrivateCupsd::CompletedJobs(const std::string& queue) const {
  std::vector<int> ids;
  cups_job_t* jobs = nullptr;
  http_t* http =
      httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return ids;
  int n = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
  for (int i = 0; i < n; i++)
    if (jobs[i].state == IPP_JSTATE_COMPLETED) ids.push_back(jobs[i].id);
  cupsFreeJobs(n, jobs);
  httpClose(http);
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool PrivateCupsd::WaitForJobs(const std::string& queue, size_t count) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (CompletedJobs(queue).size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int PrivateCupsd::JobCopies(int job) const {
  http_t* http =
      httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (!http) return -1;
  ipp_t* req = Request(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ipp_t* resp = cupsDoRequest(http, req, "/");
  ipp_attribute_t* a = resp ? ippFindAttribute(resp, "copies", IPP_TAG_INTEGER) : nullptr;
  int copies = a ? ippGetInteger(a, 0) : resp ? 1 : -1;  // none given: one
  ippDelete(resp);
  httpClose(http);
  return copies;
}

std::string PrivateCupsd::Log() const {
  std::ifstream in(dir_ + "/log/error_log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string PrivateCupsd::DeviceFile(const std::string& queue) const {
  std::ifstream in(dir_ + "/out/" + queue + ".prn", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace printtest
