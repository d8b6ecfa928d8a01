#include "kycore/scene/KyFigure.h"

bool KyFigure::willGraftInDraw() const
{
    return false;
}

bool KyFigure::willGraftInRender() const
{
    return false;
}

KyElement* KyFigure::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyFigure(this, context);
}
