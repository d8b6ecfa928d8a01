#pragma once

#include <QString>

#include <functional>

/// The file that a tree of reader objects is reading.
class KyAssetFile
{
public:
    explicit KyAssetFile(QString path = {}) : m_path(std::move(path)) {}

    const QString& getPath() const { return m_path; }

    /// Where the reading is, as in `nodes[0].object.modifiers[0].instance.vertex_count`: the member or item whose value
    /// or reader is being asked for. Empty outside a read.
    QString where() const { return m_where ? m_where() : QString(); }
    /// Set by the parser for as long as it reads.
    void setWhere(std::function<QString()> where) { m_where = std::move(where); }

    /// The shortest text that reads back as the number, for messages.
    static QString numberText(double number);

    /// Fails the reading with: "<where>" <what>, as in `"nodes" is a text, but should be an array of objects`.
    void refuse(const QString& what) { fail(QString("\"%1\" %2").arg(where(), what)); }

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
    std::function<QString()> m_where;
};
