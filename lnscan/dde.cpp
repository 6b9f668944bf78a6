// The conversation with Limnar's parent window: application "lns", topic
// "scan"; a finished store is poked as the item "scanparms" with a block
// of DDE poke data whose words 2 and 3 are the handles of the geometry
// record and of the band table.
//
// Limnar also takes PM_SCANCLEAR (WM_USER + 40), a request for a blank
// picture; LNSCAN does not send it: the blank would take the place of the
// user's picture before the scan is known to come.
//
// Atoms: those of the initiate are ours and go once it has been sent;
// those of Limnar's answer are given to us and go when it is read. The
// item of an accepted poke is Limnar's to delete. A poke that Limnar
// declines leaves the block and the item with us.
#include <cstring>

#include "lnscan.h"

namespace lnscan {
namespace {

constexpr WORD kPositive = 0x8000;
constexpr WORD kRelease = 0x2000;  // the receiver frees the poke's data

WPARAM From(HWND hwnd) { return WPARAM(WORD(hwnd)); }

}  // namespace

bool Conversation::Open() {
  ATOM app = GlobalAddAtom("lns");
  ATOM topic = GlobalAddAtom("scan");
  opening_ = true;
  if (app && topic) SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, From(self_), MAKELONG(app, topic));
  opening_ = false;
  if (app) GlobalDeleteAtom(app);
  if (topic) GlobalDeleteAtom(topic);
  return IsOpen();
}

bool Conversation::Poke(VHANDLE geometry, VHANDLE table) {
  if (!limnar_ || Waiting()) return false;
  HANDLE data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
  if (!data) return false;
  LPSTR p = GlobalLock(data);
  if (!p) {
    GlobalFree(data);
    return false;
  }
  const WORD words[4] = {kRelease, 0, WORD(geometry), WORD(table)};
  memcpy(p, words, sizeof words);
  GlobalUnlock(data);
  ATOM item = GlobalAddAtom("scanparms");
  if (!item || !PostMessage(limnar_, WM_DDE_POKE, From(self_), MAKELONG(WORD(data), item))) {
    if (item) GlobalDeleteAtom(item);
    GlobalFree(data);
    return false;
  }
  pokeData_ = data;
  pokeAtom_ = item;
  return true;
}

Conversation::Answer Conversation::Acknowledged(HWND from, LPARAM lParam) {
  if (opening_) {
    // The answer to the initiate: its atoms are given to us.
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
    if (!limnar_) {
      limnar_ = from;
      return Answer::Opened;
    }
    // A second window answered as well: one conversation is enough.
    if (from != limnar_) PostMessage(from, WM_DDE_TERMINATE, From(self_), 0);
    return Answer::None;
  }
  if (!limnar_ || from != limnar_) return Answer::None;
  const bool positive = LOWORD(lParam) & kPositive;
  const ATOM atom = HIWORD(lParam);
  if (pokeData_ && atom == pokeAtom_) {
    if (!positive) {
      GlobalFree(pokeData_);
      GlobalDeleteAtom(pokeAtom_);
    }
    pokeData_ = HANDLE();
    pokeAtom_ = 0;
    return positive ? Answer::Taken : Answer::Declined;
  }
  return Answer::None;
}

void Conversation::LimnarGone() {
  if (pokeData_) GlobalFree(pokeData_);
  if (pokeAtom_) GlobalDeleteAtom(pokeAtom_);
  pokeData_ = HANDLE();
  pokeAtom_ = 0;
  limnar_ = HWND();
}

void Conversation::Close() {
  if (!limnar_) return;
  PostMessage(limnar_, WM_DDE_TERMINATE, From(self_), 0);
  limnar_ = HWND();
}

}  // namespace lnscan
