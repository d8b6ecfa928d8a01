/*
 * Takes the figure from the MemAvailable line of /proc/meminfo; a missing file, line or number
 * means no limit.
 */
#include "kycore/base/KyMemory.h"

#include <QFile>

#include <limits>

qint64 kyAvailableMemoryBytes()
{
    constexpr qint64 bytesPerKilobyte = 1024;
    QFile info("/proc/meminfo");
    if (info.open(QIODevice::ReadOnly)) {
        for (QByteArray line = info.readLine(); !line.isEmpty(); line = info.readLine()) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool valid = false;
            // Skips the 13 characters of the label: "MemAvailable: 2048 kB" leaves 2048, returned
            // as 2097152 bytes.
            const qint64 kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&valid);
            if (valid)
                return kilobytes * bytesPerKilobyte;
        }
    }
    return std::numeric_limits<qint64>::max();
}
