/*
 * Changes the graft drawing option and emits its signal only when the value differs.
 */
#include "kycore/scene/KyViewportMgr.h"

void KyViewportMgr::setAllowGraftDrawing(bool allow)
{
    if (allow == m_allowGraftDrawing)
        return;
    m_allowGraftDrawing = allow;
    emit graftDrawingChanged();
}
