#pragma once
// Windows kept on the available area of the screen (the screen less panels and docks).

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace k8::ui {

// The top-left corner that puts `frame` (a window with its frame) wholly inside `available`,
// moving it as little as possible. A frame wider or taller than the area starts at the area's
// left or top edge, so its title bar stays reachable.
QPoint placedInside(const QRect& frame, const QRect& available);

// Moves the window to `wanted` (its frame's top-left corner) or as near as keeps it on the
// available area of the screen at that point (the primary screen when none is there). A window
// that is not shown yet has no frame: `frameMargins` stands in for it (those of a window that
// is shown).
void placeWindow(QWidget& window, const QPoint& wanted, const QMargins& frameMargins);

// The frame margins of a shown window (none before it is shown, or without a window manager).
QMargins frameMarginsOf(const QWidget& window);

}  // namespace k8::ui
