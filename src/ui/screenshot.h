#pragma once
// View / Screenshot: the TVC picture with its border, the picture the runner's `screenshot FILE
// border` makes of the same frame (576 x 544: the 512 x 480 picture inside a 32-pixel frame of
// the border colour on every side, in both programs), written as a PNG file named after the date
// and time. The window's client area keeps its own size and look.

#include <QDateTime>
#include <QImage>
#include <QString>

namespace k8::ui {

constexpr int kScreenshotWidth = 576;
constexpr int kScreenshotHeight = 544;

// The picture in its frame of the border colour.
QImage screenshotImage(const QImage& picture, const QColor& border);

// "kestrel8-YYYYMMDD-HHMMSS.png", with "-2", "-3" ... before the extension while that name is
// taken in `directory`.
QString screenshotFileName(const QString& directory, const QDateTime& when);

// Writes the image as PNG under that name in `directory`, through the core's replacement file
// (core/files.h): the target is replaced only once the whole file is on the disk, never when it
// is a FIFO, a socket or a device (or a link to one); a link to a regular file is replaced by
// the new file, as the media saves do, for the directory may be shared. An empty result is
// success; otherwise the reason.
QString writeScreenshot(const QImage& image, const QString& directory, const QString& name);

}  // namespace k8::ui
