// Window sizes and places in twips (1/1440 inch of the screen's logical resolution, 15 to the
// pixel at 96 DPI), PositionForm, and the window placement kept in settings.ini under
// "form sizes". User-interface thread only.
#pragma once

#include <QRect>
#include <QString>

class QWidget;
class QScreen;

namespace zb {

// Twips per pixel of the window's screen (the primary screen without a window).
double TwipsPerPixel(const QWidget* window = nullptr);
int TwipsToPixels(double twips, const QWidget* window = nullptr);
double PixelsToTwips(int pixels, const QWidget* window = nullptr);

// A window's outer placement (frame included) in twips.
QRectF WindowTwips(const QWidget* window);

// Places a window: "C" centred, "T" top centre, "R" top right, "L" and others top left; a window
// higher or wider than the usable screen goes to the top or left edge. A window whose help
// topic (property "HelpContextID") is 0 gets topic 1.
void PositionForm(QWidget* window, const QString& position);

// The height a window's layout needs at the window's present width.
int LayoutHeight(const QWidget* window);

// Raises a shown window and makes it the active one.
void BringToFront(QWidget* window);

// The window's client area in its normal (not maximised) state, in twips.
QRectF NormalPlacementTwips(const QWidget* window);

// Writes "left, top, width, height" of the window's client area in its normal state (twips,
// trimmed), followed by ", 1" when the window is maximised, to "form sizes" / key. The client
// area is stored rather than the frame because it can be put back exactly: the window
// manager's frame is only known once the window is on the screen.
void SaveFormPlacement(const QWidget* window, const QString& key);

// Applies a stored placement: an empty key leaves the window as designed; a width or height
// larger than the screen keeps the current one; a window placed off the screen is centred.
// Shows the window, maximised when it was stored so.
void RestoreFormPlacement(QWidget* window, const QString& key);

} // namespace zb
