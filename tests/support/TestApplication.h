#pragma once

#include <QTemporaryDir>

#include <memory>

class QApplication;

/// The application that a test or benchmark program runs in. Settings go to a folder of its own; compiled kernels
/// are kept in the build folder, so that only the first program pays for them.
class TestApplication
{
public:
    TestApplication();
    ~TestApplication();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QApplication> m_qt;
};
