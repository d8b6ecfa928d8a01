/*
 * Switches render mode, storing the flag before announcing the change, so listeners that evaluate
 * geometry see the new mode.
 */
#include "kycore/scene/KyRenderMgr.h"

#include "kycore/scene/KyApp.h"

void KyRenderMgr::setRendering(bool rendering)
{
    if (rendering == m_rendering)
        return;
    m_rendering = rendering;
    if (rendering)
        emit renderStarting();
    else
        emit renderFinished(true);
}

bool kyIsRendering()
{
    return kyApp && kyApp->getRenderMgr()->isRendering();
}
