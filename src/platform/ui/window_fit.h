#pragma once
// Where a top-level window opens: never larger than the free area of its
// screen (the screen less the task bars), frame and title bar included.

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace ui {

// What a window manager's frame adds around a window before the window is
// shown and its real frame is known: a title bar above and thin borders.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

struct WindowPlacement {
  QRect geometry;          // the window without its frame
  bool maximized = false;  // the wanted size does not fit with its frame: the window fills the area
};

// A window that wants `wanted` in the free area `available`: its own size
// where that fits with the frame, centred; otherwise as large as the area
// allows with the frame, and maximized so that the window manager fits the
// frame in exactly.
inline WindowPlacement placeWindow(const QSize& wanted, const QRect& available,
                                   const QMargins& frame = kFrameAllowance) {
  const QRect inner = available.marginsRemoved(frame);
  const bool fits = wanted.width() <= inner.width() && wanted.height() <= inner.height();
  const QSize size = wanted.boundedTo(inner.size());
  QRect geometry(QPoint(0, 0), size);
  geometry.moveCenter(inner.center());
  return {geometry, !fits};
}

// Sizes and places a top-level window that is about to be shown for the
// first time on the screen it will open on.
inline void openWithinScreen(QWidget& window, const QSize& wanted) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    window.resize(wanted);
    return;
  }
  const WindowPlacement placement = placeWindow(wanted, screen->availableGeometry());
  window.setGeometry(placement.geometry);
  if (placement.maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace ui
