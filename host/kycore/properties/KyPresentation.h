#pragma once

#include "kycore/base/KyBase.h"

#include <QColor>

/// How a node or property is shown and filed: its content type (such as "Modifier/Shape"), label and colours.
class KyPresentation : public KyBase
{
    Q_OBJECT

public:
    explicit KyPresentation(const QString& type = {});

    /// The caller owns the copy.
    KyPresentation* duplicate() const;

public slots:
    QString getType() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    QString getLabel() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    QString getPreferredBase() const { return m_preferredBase; }
    void setPreferredBase(const QString& base) { m_preferredBase = base; }
    QColor getColorA() const { return m_colorA; }
    void setColorA(const QColor& color) { m_colorA = color; }
    QColor getColorB() const { return m_colorB; }
    void setColorB(const QColor& color) { m_colorB = color; }

private:
    QString m_type;
    QString m_label;
    QString m_preferredBase;
    QColor m_colorA;
    QColor m_colorB;
};
