#pragma once

namespace delaunay {

/// A point of the triangulation.
struct Vec {
    float x;
    float y;
};

// The two predicates that decide a triangulation, with exact signs for any finite points. Each is first evaluated in
// double precision with a bound on its rounding error, which decides nearly every case; only where it cannot do the
// sums of products run again exactly, as expansions: sums of doubles that do not overlap.

/// The sign of the cross product of q - p and r - q: positive when p, q, r run counter-clockwise with y up, 0 when they
/// lie on one line.
int orientation(Vec p, Vec q, Vec r);

/// Positive when `d` lies inside the circle through a, b and c if they run counter-clockwise, and negative when it lies
/// inside if they run clockwise; 0 when the four lie on one circle or line.
int inCircle(Vec a, Vec b, Vec c, Vec d);

} // namespace delaunay
