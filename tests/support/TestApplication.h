#pragma once

#include <QTemporaryDir>

#include <memory>

class KyHost;
class QApplication;

/// The application that a test or benchmark program runs in, with the plug-ins loaded.
/// Settings go to a folder of its own; compiled kernels
/// are kept in the build folder, so that only the first program pays for them.
class TestApplication
{
public:
    TestApplication();
    ~TestApplication();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QApplication> m_qt;
    std::unique_ptr<KyHost> m_host;
};
