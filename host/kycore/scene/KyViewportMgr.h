#pragma once

#include "kycore/base/KyBase.h"

/// Drawing options that affect how geometry is evaluated.
class KyViewportMgr : public KyBase
{
    Q_OBJECT

public slots:
    bool allowGraftDrawing() const { return m_allowGraftDrawing; }
    void setAllowGraftDrawing(bool allow);

signals:
    void graftDrawingChanged();

private:
    bool m_allowGraftDrawing = true;
};
