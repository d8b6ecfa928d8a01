#pragma once

#include "kycore/ui/KyDialogResponder.h"
#include "support/LogCapture.h"
#include "support/Printers.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

/// A test in the running application, with the plug-in loaded. It starts and ends with an empty scene, default engine
/// settings, no prompts and no dialog answers. The log is captured, and shown when the test fails.
class SceneTest : public testing::Test
{
protected:
    SceneTest();
    ~SceneTest() override;

    /// What has been logged, one message a line.
    std::string log() const { return m_log.text(); }
    static KyDialogResponder& dialogs();

    /// The path of a file in a folder that belongs to this test.
    QString tempPath(const QString& name) const { return m_folder.filePath(name); }
    /// Writes such a file and returns its path.
    QString writeFile(const QString& name, const QByteArray& contents) const;
    /// Empty when the file cannot be read.
    static QByteArray readFile(const QString& path);

private:
    LogCapture m_log;
    QTemporaryDir m_folder;
};
