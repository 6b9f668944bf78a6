// LNSCAN, the companion scanner program: it scans a page through SANE and
// hands the picture to Limnar as a finished band store in KLVLIB, made
// under Limnar's client, over Limnar's DDE conversation.
//
//   device.cpp   the scanner, through SANE in the lnscan-sane helper
//   helper.cpp   lnscan-sane: the scanners SANE finds, their options, the scan
//   rows.cpp     the device's lines turned into rows of one bit
//   store.cpp    the band store under Limnar's client
//   dde.cpp      the conversation with Limnar's parent window
//   window.cpp   the program's window (a dialog) and what its buttons do
//   winmain.cpp  the entry, the message loop
#pragma once

#include <sane/sane.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "klvlib.h"
#include "link.h"
#include "windows.h"

namespace lnscan {

// --- SANE (device.cpp) --------------------------------------------------------

// A scanner through SANE, which runs in lnscan-sane, a helper process of
// the device's own: whatever SANE does there, each call here returns
// within its time limit. A helper that hangs or dies is killed and the
// scanner is lost (Lost()); the next use starts a new helper and opens
// the same scanner again.
class Device {
 public:
  Device() = default;
  ~Device();  // closes the device and ends the helper
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The helper started, SANE in it; false (why in *error) when it cannot be.
  bool Connect(std::string* error);
  // The scanners SANE finds now; empty when it finds none (or cannot look).
  std::vector<DeviceName> Find();
  // SANE's status text in *error on failure.
  bool Open(const std::string& name, std::string* error);
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& Name() const { return name_; }
  // What the device offered when it was opened.
  Offer Offered() const { return offer_; }
  bool Apply(const Settings& s, std::string* error);
  bool Start(SANE_Parameters* p, std::string* error);
  // sane_read, never waiting long: *length 0 with SANE_STATUS_GOOD when
  // nothing is there yet; SANE_STATUS_IO_ERROR with Lost() when the helper
  // is gone.
  SANE_Status Read(SANE_Byte* buffer, SANE_Int max, SANE_Int* length);
  void Cancel();
  // Why the helper was lost ("it stopped answering"), until one works again.
  const std::string& Lost() const { return lost_; }
  // SANE's text for a status the device answered.
  std::string StatusText(SANE_Status status) const;

 private:
  bool Spawn(std::string* error);
  // The helper running and the chosen device open in it.
  bool Ensure(std::string* error);
  bool Send(link::Writer& w);
  // 1: an answer is in answer_; 0: none within waitMs; -1: the helper is
  // gone or broke the protocol.
  int Receive(int waitMs);
  // Reads the answer's head; false when it failed (a broken one drops the helper).
  bool Answered(uint8_t op, link::Reader* in, std::string* error);
  // One question and its answer (the rest of it in *out).
  bool Ask(link::Writer& w, int limitMs, std::string* error, link::Reader* out = nullptr);
  // Kills the helper: it is lost, for why.
  void Drop(const char* why);
  // Asks the helper to end, and leaves it to end.
  void Quit();
  void ReapRetired(int ms);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::vector<uint8_t> inbox_, answer_;
  std::vector<pid_t> retired_;  // asked to end, not yet reaped
  bool open_ = false;           // the device chosen and opened
  bool helperOpen_ = false;     // open in this helper
  bool scanning_ = false;       // started, not at its end
  bool reading_ = false;        // a read asked, its answer awaited
  SANE_Int asked_ = 0;
  long long readSince_ = 0;
  SANE_Status lastStatus_ = SANE_STATUS_GOOD, failStatus_ = SANE_STATUS_GOOD;
  std::string lastText_, failText_, lost_, name_;
  Offer offer_;
};

// --- Rows of one bit (rows.cpp) -------------------------------------------------

// Turns the device's lines (SANE's frame layout) into rows of one bit as
// Limnar keeps them: leftmost pixel in the top bit, 1 white, padded to 16
// bits with white.
class RowMaker {
 public:
  // False when the frame is of a form it cannot read (*why says which).
  bool Begin(const SANE_Parameters& p, Kind kind, std::string* why);
  int Width() const { return width_; }
  int RowBytes() const { return rowBytes_; }
  int LineBytes() const { return lineBytes_; }
  // One whole line of the device into one row.
  void Make(const SANE_Byte* line, BYTE* row);

 private:
  void Grey(const SANE_Byte* line, std::vector<int>& out) const;
  SANE_Frame format_ = SANE_FRAME_GRAY;
  int depth_ = 8;
  int width_ = 0, rowBytes_ = 0, lineBytes_ = 0;
  Kind kind_ = Kind::LineArt;
  std::vector<int> grey_, error_, nextError_;
};

// --- The band store (store.cpp) ---------------------------------------------------

// A picture in KLVLIB under Limnar's client, in the layout of Limnar's own
// store: bands of at most 16 KB, a table of their handles ending in 0, and
// the geometry record. Rows are gathered a band at a time and written with
// one lock each; no block stays locked between calls.
class BandStore {
 public:
  explicit BandStore(short client) : client_(client) {}
  ~BandStore();  // frees whatever it still holds
  BandStore(const BandStore&) = delete;
  BandStore& operator=(const BandStore&) = delete;

  // The largest picture Limnar takes.
  static constexpr int kMaxSide = 32767;
  // Room for a width x rows picture (rows 0: not known yet, grown as rows
  // come). False when the library has no room for it.
  bool Begin(int width, int rows);
  // One row of RowBytes(); false when no more room can be had.
  bool Add(const BYTE* row);
  int Rows() const { return rows_; }
  // Writes what is gathered, trims the bands to the rows that came and
  // makes the geometry record. False when that fails (or no row came).
  bool Finish();
  VHANDLE Geometry() const { return geometry_; }
  VHANDLE Table() const { return table_; }
  // The store has gone to Limnar (or with Limnar's client): nothing is
  // freed any more.
  void Forget();
  // Frees every block.
  void Free();

  // Bytes of a row of width pixels, and rows per band.
  static int RowBytesOf(int width) { return (width + 15) / 16 * 2; }
  static int BandRowsOf(int width) { return 16384 / RowBytesOf(width); }

 private:
  bool AddBand();
  bool FlushBand();
  bool WriteTable();

  short client_;
  int width_ = 0, rowBytes_ = 0, bandRows_ = 0, rows_ = 0;
  std::vector<VHANDLE> bands_;
  std::vector<BYTE> pending_;  // rows of the band being gathered
  int pendingRows_ = 0;
  VHANDLE table_ = 0, geometry_ = 0;
};

// --- The conversation (dde.cpp) ------------------------------------------------------

// One conversation with Limnar's parent window, from our window.
class Conversation {
 public:
  explicit Conversation(HWND self) : self_(self) {}
  // WM_DDE_INITIATE to every top-level window; true when Limnar answered.
  bool Open();
  bool IsOpen() const { return limnar_ != HWND(); }
  HWND Limnar() const { return limnar_; }
  // Hands a finished store over (WM_DDE_POKE of "scanparms"); the answer
  // comes as WM_DDE_ACK. False when it could not be sent.
  bool Poke(VHANDLE geometry, VHANDLE table);
  enum class Answer { None, Opened, Taken, Declined };
  // A WM_DDE_ACK: the answer to the initiate or to a poke. The atoms and
  // blocks are released as the answer requires.
  Answer Acknowledged(HWND from, LPARAM lParam);
  bool Waiting() const { return pokeData_ != HANDLE(); }
  // Limnar has ended the conversation: a poke it never answered leaves the
  // hand-over block and the item ours again, and they go.
  void LimnarGone();
  // Our end (WM_DDE_TERMINATE to Limnar), unless Limnar has ended it.
  void Close();

 private:
  HWND self_;
  HWND limnar_{};
  bool opening_ = false;
  HANDLE pokeData_{};
  ATOM pokeAtom_ = 0;
};

// --- The window (window.cpp) ----------------------------------------------------------

bool RegisterClasses(HINSTANCE hInstance);
void UnregisterClasses(HINSTANCE hInstance);
// The program's window, hidden; null when it cannot be made.
HWND CreateScannerWindow(HINSTANCE hInstance, short client);
// Opens the conversation with Limnar from the window; false when Limnar
// does not answer.
bool ConnectToLimnar(HWND hwnd);
// Starts SANE for the window's device; false when it cannot.
bool ConnectToSane(HWND hwnd);
// Lists the scanners SANE finds and opens the first; tell: say so in a box
// when there is none.
void ListDevices(HWND hwnd, bool tell);
// A message box of the program, with its caption.
int Tell(HWND owner, const std::string& text, UINT style);

}  // namespace lnscan
