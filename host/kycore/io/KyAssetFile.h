#pragma once

#include <QString>

/// The file that a tree of reader objects is reading.
class KyAssetFile
{
public:
    explicit KyAssetFile(QString path = {}) : m_path(std::move(path)) {}

    const QString& getPath() const { return m_path; }

    /// Stops the reading and makes it fail. The first cause is kept.
    void fail(const QString& cause)
    {
        if (!hasFailed())
            m_failure = cause;
    }
    bool hasFailed() const { return !m_failure.isEmpty(); }
    const QString& getFailure() const { return m_failure; }

private:
    QString m_path;
    QString m_failure;
};
