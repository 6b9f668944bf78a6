/*
 * Logs each message that reaches a window of the class "Rec", then lets an optional hook answer it
 * before DefWindowProc does. The log and the hook live in one Recorder shared by the whole
 * process, and Clear empties the log alone.
 */
#include "recorder.h"

namespace usertest {

Recorder& Rec() {
  static Recorder r;
  return r;
}

static bool Noise(UINT m) {
  return m == WM_NCHITTEST || m == WM_SETCURSOR || m == WM_GETTEXT || m == WM_GETTEXTLENGTH ||
         m == WM_NCMOUSEMOVE || m == WM_MOUSEMOVE || m == WM_CTLCOLOR;
}

std::vector<UINT> Recorder::Of(HWND h, bool all) const {
  std::vector<UINT> out;
  for (const Msg& m : log)
    if (m.hwnd == h && (all || !Noise(m.msg))) out.push_back(m.msg);
  return out;
}

int Recorder::Count(HWND h, UINT msg) const {
  int n = 0;
  for (const Msg& m : log)
    if (m.hwnd == h && m.msg == msg) ++n;
  return n;
}

// The pointer leads into log, so it holds only until the next message is recorded or Clear runs.
const Msg* Recorder::Last(HWND h, UINT msg) const {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->hwnd == h && it->msg == msg) return &*it;
  return nullptr;
}

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Recorder& r = Rec();
  // Logged before it is handled, so messages sent while handling it come later in the log.
  r.log.push_back(Msg{h, m, w, l});
  if (r.hook) {
    bool handled = false;
    LRESULT res = r.hook(h, m, w, l, &handled);
    if (handled) return res;
  }
  return DefWindowProc(h, m, w, l);
}

void RegisterRecordingClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = hInstance;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "Rec";
  RegisterClass(&wc);
}

void Pump() {
  MSG m;
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace usertest
