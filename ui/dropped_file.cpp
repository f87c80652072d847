#include "ui/dropped_file.h"

#include <QMimeData>
#include <QUrl>

namespace ui {

QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            return {};
        }
        files.append(url.toLocalFile());
    }
    return files;
}

QString DroppedFile(const QMimeData* data) {
    const QStringList files = DroppedFiles(data);
    return files.size() == 1 ? files.front() : QString();
}

}  // namespace ui
