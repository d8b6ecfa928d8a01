#pragma once

#include "kycore/base/KyBase.h"

/// Says whether geometry is being evaluated for a render rather than for the viewport.
class KyRenderMgr : public KyBase
{
    Q_OBJECT

public slots:
    bool isRendering() const { return m_rendering; }
    void setRendering(bool rendering);

signals:
    void renderStarting();
    void renderFinished(bool succeeded);

private:
    bool m_rendering = false;
};

/// False without an application.
bool kyIsRendering();
