// The screen's mouse pointer as one run-wide value (normal or hourglass), the way the editor's
// routines remember it, change it and put it back. Qt keeps a stack of override cursors; this
// keeps at most one on it. User-interface thread only.
#pragma once

namespace zb {

enum MousePointer : int { PointerDefault = 0, PointerArrow = 1, PointerHourglass = 11 };

int ScreenMousePointer();
void SetScreenMousePointer(int pointer);

// Shorthands used all over the editor.
inline void ShowHourglass() {
    SetScreenMousePointer(PointerHourglass);
}
inline void ShowNormalPointer() {
    SetScreenMousePointer(PointerDefault);
}

} // namespace zb
