#pragma once

#include "kycore/base/KyBase.h"

#include <algorithm>

/// Drawing options that affect how geometry is evaluated.
class KyViewportMgr : public KyBase
{
    Q_OBJECT

public slots:
    bool allowGraftDrawing() const { return m_allowGraftDrawing; }
    void setAllowGraftDrawing(bool allow);
    /// Calls nest; the viewport is not drawn while any lock is held.
    void lockRedraws() { ++m_redrawLocks; }
    void unlockRedraws() { m_redrawLocks = std::max(0, m_redrawLocks - 1); }
    bool areRedrawsLocked() const { return m_redrawLocks > 0; }

signals:
    void graftDrawingChanged();

private:
    bool m_allowGraftDrawing = true;
    int m_redrawLocks = 0;
};
