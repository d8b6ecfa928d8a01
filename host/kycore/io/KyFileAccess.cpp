#include "kycore/io/KyFileAccess.h"

#include "kycore/io/KyIOError.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

/// Why writing the file failed. A disk that fills part way through a write cuts it short, and the system gives the
/// reason only when the rest is tried, so what is left in the file's buffer is tried once more.
QString writeFailure(QFileDevice& file)
{
    if (file.error() != QFileDevice::ResourceError)
        file.flush();
    if (file.error() == QFileDevice::ResourceError)
        return QString("the disk is full (%1)").arg(file.errorString());
    return file.errorString();
}

/// Hands a file whole writes: the rest of one cut short is tried until it is written or the reason is known.
class WholeWrites : public QIODevice
{
public:
    explicit WholeWrites(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        for (qint64 done = 0; done < size;) {
            const qint64 written = m_file.write(data + done, size - done);
            if (written <= 0) {
                setErrorString(writeFailure(m_file));
                return -1;
            }
            done += written;
        }
        return size;
    }

private:
    QFileDevice& m_file;
};

bool isPipe(const QFileInfo& file)
{
    struct stat status {
    };
    return ::stat(QFile::encodeName(file.filePath()).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

void fill(QFileDevice& file, const std::function<void(QIODevice&)>& write)
{
    if (!file.open(QIODevice::WriteOnly))
        throw KyIOError(file.errorString());
    WholeWrites whole(file);
    write(whole);
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw KyIOError(writeFailure(file));
}

} // namespace

void kyOpenForReading(QFile& file, bool mayBePipe)
{
    // A folder is left to the system, which names it.
    const QFileInfo source(file.fileName());
    if (source.exists() && !source.isFile() && !source.isDir() && !(mayBePipe && isPipe(source)))
        throw KyIOError("it is not a regular file");
    if (!file.open(QIODevice::ReadOnly))
        throw KyIOError(file.errorString());
}

void kyReplaceFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    if (const QFileInfo target(path); target.exists() && !target.isFile() && !target.isDir())
        throw KyIOError("it exists and is not a regular file");
    QSaveFile file(path);
    fill(file, write);
    if (!file.commit())
        throw KyIOError(file.errorString());
}
