#pragma once

#include "kycore/io/IKyJsonIO.h"

#include <memory>

class QIODevice;

/// Writes JSON text to an open device. The text is complete once the top-level value has been finished.
class KyJsonWriter final : public IKyJsonIO
{
public:
    explicit KyJsonWriter(QIODevice& target);
    ~KyJsonWriter() override;

    void startObject(bool multiLine = true) override;
    void startArray(bool multiLine = false) override;
    void startMemberObject(const QString& name, bool multiLine = true) override;
    void startMemberArray(const QString& name, bool multiLine = false) override;
    bool finishObject() override;
    bool finishArray() override;

    using IKyJsonIO::addItem;
    void addItem(bool value) override;
    void addItem(int value) override;
    void addItem(float value) override;
    void addItem(double value) override;
    void addItem(const QString& value) override;

    bool hasError() const override;
    /// The cause of the first failure.
    QString getError() const;

private:
    void addName(const QString& name) override;

    struct Data;
    std::unique_ptr<Data> m_data;
};
