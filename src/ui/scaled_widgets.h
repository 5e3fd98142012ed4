#pragma once
// Widgets placed by hand at scale 1 and shown at a whole-number scale. Each widget's scale-1
// geometry and font are kept (as properties of the widget) the first time it is scaled, and every
// scale sets them anew from those, so that scaling back and forth never drifts.

class QWidget;

namespace k8::ui {

// The widget's geometry and font times `scale`.
void scalePlacedWidget(QWidget& widget, int scale);

// The panel and each of its direct children (the controls placed on it; their own insides, such
// as a list's scroll bars, follow by their layouts).
void scalePanel(QWidget& panel, int scale);

}  // namespace k8::ui
