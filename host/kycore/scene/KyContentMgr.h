#pragma once

#include "kycore/base/KyBase.h"

#include <QStringList>

/// The folders of the user's content library, by type. Every file of the library lies below one of them.
class KyContentMgr : public KyBase
{
    Q_OBJECT

public:
    /// Folders that hold native content, as opposed to imported files.
    static constexpr int NativeDirectories = 1;

public slots:
    /// Adds a folder, made absolute and without a trailing separator, unless it is there already.
    void addMappedDirectory(int type, const QString& folder);
    void clearMappedDirectories(int type);
    QStringList getMappedDirectories(int type) const;

    /// The mapped folder of the type that holds `path`, or empty. With `relative`, the path below that folder.
    QString getMappedPath(int type, const QString& path, bool relative) const;

private:
    QList<QPair<int, QString>> m_directories;
};
