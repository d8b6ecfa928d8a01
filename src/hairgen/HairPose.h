#pragma once

#include "kycore/math/KyMatrix3.h"

class KyFacetMesh;

namespace hairgen {

/// Where the surface under the hair is in one evaluation.
struct HairPose {
    const KyFacetMesh& surface; ///< The growth mesh: as it is at rest, otherwise evaluated and in world space.
    KyMatrix3 toLocal;          ///< From the surface's space to the hair's.
    bool isRest;                ///< Hair at rest is not clumped, tweaked or scaled.
};

} // namespace hairgen
