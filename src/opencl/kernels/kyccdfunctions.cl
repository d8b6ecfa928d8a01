// Continuous collision detection and response. The build option of a pass says which of the two forms it gets.

#if defined(KY_CM_DYNAMIC_REPULSE_POINT) || defined(KY_CM_DYNAMIC_REPULSE) || defined(KY_CM_DYNAMIC_REPULSE_EDGE)
#define KY_IS_REPULSE_PASS
#endif

#include "include/CollisionResults.h"
#include "include/ContactKinds.h"
#include "include/PairResponses.h"
#include "include/SegmentIntersection.h"
#include "include/StartingShape.h"
#include "include/TreeWalk.h"
