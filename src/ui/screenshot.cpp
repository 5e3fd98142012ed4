#include "ui/screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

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
    for (int count = 2; QFileInfo::exists(QDir(directory).filePath(name)); ++count) {
        name = stem + "-" + QString::number(count) + ".png";
    }
    return name;
}

QString writeScreenshot(const QImage& image, const QString& directory, const QString& name) {
    QSaveFile file(QDir(directory).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

}  // namespace k8::ui
