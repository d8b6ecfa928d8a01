#include "kycore/io/KyFileAccess.h"

#include "kycore/io/KyIOError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

void fill(QFileDevice& file, const std::function<void(QIODevice&)>& write)
{
    if (!file.open(QIODevice::WriteOnly))
        throw KyIOError(file.errorString());
    write(file);
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw KyIOError(file.errorString());
}

} // namespace

void kyOpenForReading(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw KyIOError(file.errorString());
}

void kyReplaceFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    if (const QFileInfo target(path); target.exists() && !target.isFile()) {
        QFile device(path);
        fill(device, write);
        return;
    }
    QSaveFile file(path);
    fill(file, write);
    if (!file.commit())
        throw KyIOError(file.errorString());
}
