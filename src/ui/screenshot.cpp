/*
 * Makes a PNG screenshot in three separate steps: framing the picture in the border colour,
 * finding a free file name, and encoding and writing the file. The steps share no state; failures
 * of the last come back as text instead of a box.
 */
#include "ui/screenshot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <system_error>

#include "core/host/files.h"

#include "ui/main_window.h"

namespace k8::ui {

QImage screenshotImage(const QImage& picture, const QColor& border) {
    QImage image(kScreenshotWidth, kScreenshotHeight, QImage::Format_RGB32);
    image.fill(border);
    QPainter painter(&image);
    painter.drawImage(kPictureOffset, kPictureOffset, picture);
    return image;
}

QString screenshotFileName(const QString& directory, const QDateTime& when) {
    const QString stem = "kestrel8-" + when.toString("yyyyMMdd-HHmmss");
    QString name = stem + ".png";
    // The plain name is tried first, so a second screenshot within the same second gets "-2" and a
    // third "-3".
    for (int count = 2; QFileInfo::exists(QDir(directory).filePath(name)); ++count) {
        name = stem + "-" + QString::number(count) + ".png";
    }
    return name;
}

QString writeScreenshot(const QImage& image, const QString& directory, const QString& name) {
    // Encoded whole in memory first: what goes to the disk is then one checked write, flushed
    // before the name is given to it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        // An encoding failure returns before the disk is touched, so an existing file of that name
        // stays as it was.
        return writer.errorString();
    }
    const QByteArray target = QFile::encodeName(QDir(directory).filePath(name));
    std::error_code error;
    if (!replaceWholeFile(target.toStdString(),
                          std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                    static_cast<std::size_t>(png.size())),
                          LinkedTarget::ReplaceLink, error)) {
        return QString::fromStdString(error.message());
    }
    return {};
}

}  // namespace k8::ui
