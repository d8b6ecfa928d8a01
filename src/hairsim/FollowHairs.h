#pragma once

namespace KyMobrixSimulation {

struct KyHairStrandAsset;

/// Puts `followHairsPerGuide` strands after every guide, in place of any earlier ones. Each is the guide moved at
/// random across its root segment, by up to `maxRadiusAroundGuideHair` along both axes; the offset grows by
/// `tipSeparationFactor` times itself towards the tip. The asset must be processed and skinned anew afterwards.
///
/// False, changing nothing, for a count below 1, an empty asset or more vertices than an int counts; false, with the
/// arrays released, when there is no memory.
bool generateFollowHairs(KyHairStrandAsset& asset, int followHairsPerGuide, float tipSeparationFactor,
                         float maxRadiusAroundGuideHair);

} // namespace KyMobrixSimulation
