#pragma once
// View / Screenshot: the TVC picture with its border, as the client area shows it at scale 1
// (575 x 544: the border colour, or the small program's grey with its four strips, and the
// 512 x 480 picture 32 pixels in), written as a PNG file named after the date and time.

#include <QDateTime>
#include <QImage>
#include <QString>

namespace k8::ui {

// The picture on the client area's background.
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
