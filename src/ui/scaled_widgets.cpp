/*
 * Scales hand-placed widgets from a remembered base instead of their current size. Both entry
 * points first let keepBase() record geometry and font, then let applyScale() multiply them.
 */
#include "ui/scaled_widgets.h"

#include <QFont>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace k8::ui {

namespace {

constexpr const char* kBaseGeometry = "k8BaseGeometry";
constexpr const char* kBaseFont = "k8BaseFont";

void keepBase(QWidget& widget) {
    // Only the first call may store: later the widget's geometry and font are already scaled ones.
    if (!widget.property(kBaseGeometry).isValid()) {
        widget.setProperty(kBaseGeometry, widget.geometry());
        widget.setProperty(kBaseFont, widget.font());
    }
}

QFont scaledFont(QFont font, int scale) {
    // A QFont is sized either in points or in pixels, and the unused measure reads -1. Scaling the
    // one in use keeps the font's kind: 9 points at scale 2 become 18 points.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    } else if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() * scale);
    }
    return font;
}

void applyScale(QWidget& widget, int scale) {
    const QRect base = widget.property(kBaseGeometry).toRect();
    widget.setGeometry(base.x() * scale, base.y() * scale, base.width() * scale,
                       base.height() * scale);
    widget.setFont(scaledFont(widget.property(kBaseFont).value<QFont>(), scale));
}

}  // namespace

void scalePlacedWidget(QWidget& widget, int scale) {
    keepBase(widget);
    applyScale(widget, scale);
}

void scalePanel(QWidget& panel, int scale) {
    // Every base is taken before any font changes: a child inherits its panel's font.
    const QList<QWidget*> controls = panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    keepBase(panel);
    for (QWidget* control : controls) {
        keepBase(*control);
    }
    applyScale(panel, scale);
    for (QWidget* control : controls) {
        applyScale(*control, scale);
    }
}

}  // namespace k8::ui
