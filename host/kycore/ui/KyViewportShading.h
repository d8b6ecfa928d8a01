#pragma once

#include <Imath/ImathMatrix.h>

struct KyViewportMesh;

/// Draws a mesh into the current context, through the camera of its matrices, lit by the sky and by one key light that
/// casts shadows. The back of a surface is a little darker than its front. Leaves no program or texture bound.
///
/// `towardsLight` is a unit vector. Shadows fall within the ball of `radius` about `centre`.
void kyDrawLit(const KyViewportMesh& mesh, const Imath::V3f& eye, const Imath::V3f& towardsLight,
               const Imath::V3f& centre, float radius, float strandWidth);

/// The rotation from world space to that of a viewer who looks against `back`, with Y as far up as can be.
Imath::M44f kyViewRotation(const Imath::V3f& back);
