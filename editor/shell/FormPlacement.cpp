#include "editor/shell/FormPlacement.h"

#include "editor/shell/ProgramSettings.h"
#include "library/files/Settings.h"
#include "library/numbers/NumberFormat.h"
#include "platform/VbNumbers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace zb {

namespace {
QScreen* ScreenOf(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

double TwipsPerPixel(const QWidget* window) {
    QScreen* screen = ScreenOf(window);
    double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int TwipsToPixels(double twips, const QWidget* window) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel(window)));
}

double PixelsToTwips(int pixels, const QWidget* window) {
    return pixels * TwipsPerPixel(window);
}

QRectF WindowTwips(const QWidget* window) {
    double t = TwipsPerPixel(window);
    QRect frame = window->frameGeometry();
    return QRectF(frame.x() * t, frame.y() * t, frame.width() * t, frame.height() * t);
}

void PositionForm(QWidget* window, const QString& position) {
    if (!window) return;
    QScreen* screen = ScreenOf(window);
    if (!screen) return;
    double t = TwipsPerPixel(window);
    QRect area = screen->availableGeometry();
    double usableHeight = area.height() * t + 200;
    double usableWidth = area.width() * t;
    QRectF w = WindowTwips(window);
    QString letter = position.toUpper();
    double top = 0, left = 0;
    if (w.height() <= usableHeight && letter == QLatin1String("C")) top = (usableHeight - w.height()) / 2;
    if (w.width() <= usableWidth) {
        if (letter == QLatin1String("C") || letter == QLatin1String("T"))
            left = (usableWidth - w.width()) / 2;
        else if (letter == QLatin1String("R"))
            left = usableWidth - w.width();
    }
    // A centred window may not reach below the usable area because of the 200 twips.
    top = std::min(top, std::max(0.0, area.height() * t - w.height()));
    window->move(area.x() + static_cast<int>(std::lround(left / t)),
                 area.y() + static_cast<int>(std::lround(top / t)));
    if (window->property("HelpContextID").toInt() == 0) window->setProperty("HelpContextID", 1);
}

int LayoutHeight(const QWidget* window) {
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout) return window ? window->height() : 0;
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                       : layout->totalSizeHint().height();
}

void BringToFront(QWidget* window) {
    if (!window) return;
    // Platforms without window stacking (the offscreen one) only warn about raise().
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    window->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // A window shown again after being hidden may still count as the platform's focus window,
    // and then the activation request changes nothing: make it the active one directly.
    if (QApplication::activeWindow() != window && window->windowHandle() &&
        QGuiApplication::focusWindow() == window->windowHandle())
        QApplication::setActiveWindow(window);
#endif
}

QRectF NormalPlacementTwips(const QWidget* window) {
    if (!window) return {};
    const bool normal =
        !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    QRect client = normal ? window->geometry() : window->normalGeometry();
    if (!client.isValid()) client = window->geometry();
    const double t = TwipsPerPixel(window);
    return QRectF(client.x() * t, client.y() * t, client.width() * t, client.height() * t);
}

void SaveFormPlacement(const QWidget* window, const QString& key) {
    if (!window) return;
    QRectF w = NormalPlacementTwips(window);
    std::string text = Str(std::round(w.x())) + "," + Str(std::round(w.y())) + "," +
                       Str(std::round(w.width())) + "," + Str(std::round(w.height()));
    if (window->isMaximized()) text += ", 1";
    WriteIniSetting(SettingsFile().toStdString(), "form sizes", key.toStdString(), Variant(TrimText(text)));
}

void RestoreFormPlacement(QWidget* window, const QString& key) {
    if (!window) return;
    std::string value = ReadIniSetting(SettingsFile().toStdString(), "form sizes", key.toStdString());
    if (value.empty()) return;
    double field[4];
    for (int i = 0; i < 4; ++i) {
        double v = Val(ColData(value, ",", i + 1));
        field[i] = std::isfinite(v) ? v : 0;
    }
    double left = field[0], top = field[1], width = field[2], height = field[3];
    const bool maximized = Val(ColData(value, ",", 5)) == 1;

    QScreen* screen = ScreenOf(window);
    double t = TwipsPerPixel(window);
    QRect desk = screen ? screen->virtualGeometry() : QRect(0, 0, 800, 600);
    double screenLeft = desk.x() * t, screenTop = desk.y() * t;
    double screenWidth = desk.width() * t, screenHeight = desk.height() * t;
    // Left or above the screen counts as off it as well: a placement stored on a screen that is
    // no longer there would otherwise open out of sight.
    bool offScreen = left + width > screenLeft + screenWidth || top + height > screenTop + screenHeight ||
                     left < screenLeft || top < screenTop;
    QRectF current = NormalPlacementTwips(window);
    if (width > screenWidth) width = current.width();
    if (height > screenHeight) height = current.height();

    // The client area is placed exactly where it was, before the window manager adds its frame;
    // the frame's size is not known until the window is on the screen, so a placement through
    // the frame would grow and move the window a little at every start.
    window->setGeometry(static_cast<int>(std::lround(left / t)), static_cast<int>(std::lround(top / t)),
                        std::max(1, static_cast<int>(std::lround(width / t))),
                        std::max(1, static_cast<int>(std::lround(height / t))));
    if (maximized)
        window->showMaximized();
    else
        window->show();
    QCoreApplication::processEvents();
    if (offScreen) PositionForm(window, QStringLiteral("C"));
}

} // namespace zb
