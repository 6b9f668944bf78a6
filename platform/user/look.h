// The Windows 3.0 look: solid fills, 3-D boxes, arrows and the glyphs that
// frames, menus, scroll bars and buttons are drawn with. All take a DC and
// rectangles in its coordinates.
#pragma once

#include "user/window.h"

namespace platform::user {

void FillColor(HDC hdc, const RECT& r, COLORREF c);
void FillSys(HDC hdc, const RECT& r, int colorIndex);
// A one-pixel frame inside r.
void FrameColor(HDC hdc, const RECT& r, COLORREF c);
// A raised (or pressed) 3-D face inside r, without an outer black frame:
// highlight at the top and left, shadow at the bottom and right.
void Face3D(HDC hdc, const RECT& r, bool pressed);

enum class Arrow { Up, Down, Left, Right };
// A filled triangle centred in r.
void DrawArrow(HDC hdc, const RECT& r, Arrow dir, COLORREF c);
// An arrow button (scroll bars): frame, face and arrow.
void DrawArrowButton(HDC hdc, const RECT& r, Arrow dir, bool pressed, bool enabled);

// Text in the system font. Returns the width drawn. "&" marks the
// underlined mnemonic unless noPrefix.
int DrawLabel(HDC hdc, int x, int y, const char* text, int len, COLORREF color, bool noPrefix);
int LabelWidth(HDC hdc, const char* text, int len, bool noPrefix);

// The check mark of menus.
void DrawCheckMark(HDC hdc, int x, int y, int h, COLORREF c);

}  // namespace platform::user
