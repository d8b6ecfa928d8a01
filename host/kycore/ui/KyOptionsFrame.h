#pragma once

#include <QFrame>

/// A page of the application's options.
class KyOptionsFrame : public QFrame
{
    Q_OBJECT

public:
    explicit KyOptionsFrame(QString label, QWidget* parent = nullptr, const QString& name = {});

public slots:
    QString getLabel() const { return m_label; }

    /// Makes what the page shows take effect.
    virtual void applyChanges() = 0;
    /// Drops the edits that have not been applied.
    virtual void resetOptions() = 0;
    /// Whether what the page shows can be applied.
    virtual bool applyValid() const { return true; }
    virtual void restoreDefaults() = 0;

private:
    QString m_label;
};
