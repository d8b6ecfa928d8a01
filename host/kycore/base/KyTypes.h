#pragma once

#include <QMetaType>
#include <QString>

/// Result of a host or plug-in operation; 0 is success.
using KyError = unsigned int;

constexpr KyError KY_NO_ERROR = 0;
constexpr KyError KY_ILLEGAL_ARGUMENT_ERROR = 96;
constexpr KyError KY_NOT_AVAILABLE_ERROR = 97;
constexpr KyError KY_OPERATION_FAILED_ERROR = 98;
constexpr KyError KY_NOTHING_TO_DO_ERROR = 99;
constexpr KyError KY_USER_CANCELLED_ERROR = 100;
constexpr KyError KY_BAD_FILE_ERROR = 516;
constexpr KyError KY_FILE_NOT_FOUND_ERROR = 521;
constexpr KyError KY_NOT_FOUND_ERROR = 768;
constexpr KyError KY_TOO_FEW_POINTS_ERROR = 1281;

QString getErrorMessage(KyError code);

/// Scene time in ticks.
using KyTime = int;

constexpr KyTime KY_TICKS_PER_SECOND = 4800;

/// A span of scene time; both ends belong to it.
class KyTimeRange
{
public:
    KyTimeRange() = default;
    KyTimeRange(KyTime start, KyTime end) : m_start(start), m_end(end) {}

    KyTime getStart() const { return m_start; }
    KyTime getEnd() const { return m_end; }

private:
    KyTime m_start = 0;
    KyTime m_end = 0;
};

struct KyInt2 {
    KyInt2() = default;
    constexpr KyInt2(int first, int second) : x(first), y(second) {}

    bool operator==(const KyInt2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const KyInt2& other) const { return !(*this == other); }

    int x = 0;
    int y = 0;
};

struct KyVersion {
    /// The four numbers joined by dots.
    QString toString() const;

    unsigned short majorNumber = 0;
    unsigned short minorNumber = 0;
    unsigned short revision = 0;
    unsigned short build = 0;
};

/// Elements of the packed arrays that meshes and maps hand out.
using KyPnt2 = float[2];
using KyPnt3 = float[3];

Q_DECLARE_METATYPE(KyInt2)
Q_DECLARE_METATYPE(KyTimeRange)
