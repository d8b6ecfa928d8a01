// The times at which four moving points lie in one plane: the only moments at which a point can cross a triangle,
// or an edge another edge. Their volume is a cubic in time.

#ifndef KY_COPLANARITY_H
#define KY_COPLANARITY_H

#include "SmallFloatArray.h"
#include "VectorMath.h"

/// Relative to the sum of the cubic's coefficients.
#define g_cubic_solver_tol 1e-8f
#define c_minPossibleT 1e-7f
#define c_maxPossibleT (1.0f - 1e-7f)
#define c_maxRootIterations 50

/// Four points that move in straight lines from time 0 to time 1.
typedef struct {
    float3 start[4];
    float3 end[4];
} MovingPoints;

/// a t^3 + b t^2 + c t + d
typedef struct {
    float a, b, c, d;
} Cubic;

FORCE_INLINE float3 movingPointAt(const MovingPoints* points, int index, float t)
{
    return pointAtTime(points->start[index], points->end[index], t);
}

/// From the positions and not from the cubic, which loses digits to cancellation.
FORCE_INLINE float volumeAtTime(const MovingPoints* points, float t)
{
    return signed_volume(movingPointAt(points, 0, t), movingPointAt(points, 1, t), movingPointAt(points, 2, t),
                         movingPointAt(points, 3, t));
}

/// Has the roots of volumeAtTime, but the opposite sign.
FORCE_INLINE Cubic volumeCubic(const MovingPoints* points)
{
    float3 p[3], m[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = points->start[i] - points->start[3];
        m[i] = (points->end[i] - points->end[3]) - p[i];
    }
    return (Cubic){
        triple(m[0], m[1], m[2]), triple(p[0], m[1], m[2]) + triple(m[0], p[1], m[2]) + triple(m[0], m[1], p[2]),
        triple(p[0], p[1], m[2]) + triple(p[0], m[1], p[2]) + triple(m[0], p[1], p[2]), triple(p[0], p[1], p[2])};
}

FORCE_INLINE bool isInsideStep(float t)
{
    return t > c_minPossibleT && t < c_maxPossibleT;
}

FORCE_INLINE bool haveOppositeSigns(float a, float b)
{
    return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f);
}

FORCE_INLINE float2 ascending(float a, float b)
{
    return a > b ? (float2)(b, a) : (float2)(a, b);
}

/// For a cubic whose leading coefficient is zero.
static inline void addQuadraticRoots(__local SmallFixedFloatArray* times, const MovingPoints* points, Cubic volume,
                                     float tolerance)
{
    const float discriminant = sqr(volume.c) - 4.0f * volume.b * volume.d;
    if (discriminant <= 0.0f) {
        const float t = -volume.c / (2.0f * volume.b);
        smallFixedFloatArrayConditionalPushBack(times, t, isInsideStep(t) && fabs(volumeAtTime(points, t)) < tolerance);
        return;
    }
    const float q = volume.c > 0.0f ? -sqrt(discriminant) : sqrt(discriminant);
    const float t0 = (-volume.c + q) / (2.0f * volume.b);
    const float2 roots = ascending(t0, volume.d / (volume.b * t0));
    smallFixedFloatArrayConditionalPushBack(times, roots.x, isInsideStep(roots.x));
    smallFixedFloatArrayConditionalAddUnique(times, roots.y, isInsideStep(roots.y));
}

/// Cuts the step at the cubic's extrema. `discriminant` is a quarter of its derivative's.
FORCE_INLINE void findMonotoneIntervals(__local SmallFixedFloatArray* ends, Cubic volume, float discriminant)
{
    smallFixedFloatArrayClear(ends);
    smallFixedFloatArrayPushBack(ends, 0.0f);
    if (discriminant > 0.0f) {
        const float q = volume.b > 0.0f ? -sqrt(discriminant) : sqrt(discriminant);
        const float t0 = (-volume.b + q) / (3.0f * volume.a);
        const float2 extrema = ascending(t0, volume.c / (3.0f * volume.a * t0));
        smallFixedFloatArrayConditionalPushBack(ends, extrema.x, extrema.x > 0.0f && extrema.x < 1.0f);
        smallFixedFloatArrayConditionalPushBack(ends, extrema.y, extrema.y > 0.0f && extrema.y < 1.0f);
    }
    smallFixedFloatArrayPushBack(ends, 1.0f);
}

/// Secant steps in turn with bisection, between two times whose volumes have opposite signs.
static inline float refineRoot(const MovingPoints* points, float low, float lowVolume, float high, float highVolume,
                               float tolerance)
{
    float alpha = highVolume / (highVolume - lowVolume);
    float t = alpha * low + (1.0f - alpha) * high;
    for (int iteration = 0; iteration < c_maxRootIterations; ++iteration) {
        const float volume = volumeAtTime(points, t);
        if (fabs(volume) < 0.01f * tolerance)
            break;
        if (haveOppositeSigns(lowVolume, volume)) {
            high = t;
            highVolume = volume;
        } else {
            low = t;
            lowVolume = volume;
        }
        alpha = iteration % 2 ? 0.5f : highVolume / (highVolume - lowVolume);
        t = alpha * low + (1.0f - alpha) * high;
    }
    return t;
}

/// Leaves the times in scratch[SFFA_POSSIBLE_TIMES], ascending. 0 and 1 are never among them.
static inline void find_coplanarity_times(__local SmallFixedFloatArray* scratch, const MovingPoints* points)
{
    __local SmallFixedFloatArray* times = scratch + SFFA_POSSIBLE_TIMES;
    __local SmallFixedFloatArray* ends = scratch + SFFA_TIME_INTERVELS;
    __local float* values = scratch[SFFA_INTERVEL_VALUES].m_a;
    smallFixedFloatArrayClear(times);

    const Cubic volume = volumeCubic(points);
    const float tolerance = g_cubic_solver_tol * (fabs(volume.a) + fabs(volume.b) + fabs(volume.c) + fabs(volume.d));
    const float discriminant = sqr(volume.b) - 3.0f * volume.a * volume.c;
    if (discriminant > 0.0f && volume.a == 0.0f) {
        addQuadraticRoots(times, points, volume, tolerance);
        return;
    }

    findMonotoneIntervals(ends, volume, discriminant);
    const int last = ends->m_numItems - 1;
    for (int i = 0; i <= last; ++i)
        values[i] = volumeAtTime(points, ends->m_a[i]);

    // An extremum that grazes zero is a double root, which no change of sign reveals.
    for (int i = 1; i < last; ++i) {
        const bool grazes = fabs(values[i]) < tolerance && !haveOppositeSigns(values[i], values[i - 1]) &&
                            !haveOppositeSigns(values[i], values[i + 1]);
        smallFixedFloatArrayConditionalPushBack(times, ends->m_a[i],
                                                isInsideStep(ends->m_a[i]) && (values[i] == 0.0f || grazes));
    }
    for (int i = 0; i < last; ++i) {
        if (haveOppositeSigns(values[i], values[i + 1])) {
            const float t = refineRoot(points, ends->m_a[i], values[i], ends->m_a[i + 1], values[i + 1], tolerance);
            smallFixedFloatArrayConditionalPushBack(times, t, isInsideStep(t));
        }
    }
    smallFixedFloatArraySort(times);
}

#endif
