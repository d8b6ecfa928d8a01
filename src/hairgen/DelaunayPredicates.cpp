#include "hairgen/DelaunayPredicates.h"

#include <cmath>
#include <limits>
#include <vector>

namespace delaunay {
namespace {

/// Half the distance from 1 to the next double: the largest relative error of one rounding.
constexpr double roundoff = std::numeric_limits<double>::epsilon() / 2;
/// Bounds on the rounding error of the two determinants below, relative to the sums of the magnitudes of their terms.
constexpr double orientationErrorBound = (3 + 16 * roundoff) * roundoff;
constexpr double inCircleErrorBound = (10 + 96 * roundoff) * roundoff;

int signOf(double value)
{
    return (value > 0) - (value < 0);
}

/// A number held exactly as a sum of doubles that do not overlap, smallest magnitude first; no term is zero.
/// From float coordinates, no product of up to four differences overflows or leaves the normal doubles, so every
/// sum and product below is exact.
class Exact
{
public:
    /// a - b.
    static Exact difference(double a, double b)
    {
        Exact result;
        result.add(a);
        result.add(-b);
        return result;
    }

    int sign() const { return m_terms.empty() ? 0 : signOf(m_terms.back()); }

    friend Exact operator+(Exact a, const Exact& b)
    {
        for (const double term : b.m_terms)
            a.add(term);
        return a;
    }

    friend Exact operator-(Exact a, const Exact& b)
    {
        for (const double term : b.m_terms)
            a.add(-term);
        return a;
    }

    friend Exact operator*(const Exact& a, const Exact& b)
    {
        Exact product;
        for (const double x : a.m_terms) {
            for (const double y : b.m_terms) {
                const double rounded = x * y;
                product.add(std::fma(x, y, -rounded));
                product.add(rounded);
            }
        }
        return product;
    }

private:
    /// Adds one term by sums whose rounding errors are kept as terms, which keeps the terms apart and in order.
    void add(double term)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_terms.size(); ++i) {
            const double sum = term + m_terms[i];
            const double fromTerm = sum - m_terms[i];
            const double error = (term - fromTerm) + (m_terms[i] - (sum - fromTerm));
            term = sum;
            if (error != 0)
                m_terms[kept++] = error;
        }
        m_terms.resize(kept);
        if (term != 0)
            m_terms.push_back(term);
    }

    std::vector<double> m_terms;
};

Exact exactCross(const Exact& ux, const Exact& uy, const Exact& vx, const Exact& vy)
{
    return ux * vy - uy * vx;
}

} // namespace

int orientation(Vec p, Vec q, Vec r)
{
    const double left = (double(q.x) - p.x) * (double(r.y) - q.y);
    const double right = (double(q.y) - p.y) * (double(r.x) - q.x);
    const double determinant = left - right;
    if (std::abs(determinant) > orientationErrorBound * (std::abs(left) + std::abs(right)))
        return signOf(determinant);

    return exactCross(Exact::difference(q.x, p.x), Exact::difference(q.y, p.y), Exact::difference(r.x, q.x),
                      Exact::difference(r.y, q.y))
        .sign();
}

int inCircle(Vec a, Vec b, Vec c, Vec d)
{
    const double adx = double(a.x) - d.x, ady = double(a.y) - d.y;
    const double bdx = double(b.x) - d.x, bdy = double(b.y) - d.y;
    const double cdx = double(c.x) - d.x, cdy = double(c.y) - d.y;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double determinant = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * alift +
                             (std::abs(cdxady) + std::abs(adxcdy)) * blift +
                             (std::abs(adxbdy) + std::abs(bdxady)) * clift;
    if (std::abs(determinant) > inCircleErrorBound * permanent)
        return signOf(determinant);

    const Exact ax = Exact::difference(a.x, d.x), ay = Exact::difference(a.y, d.y);
    const Exact bx = Exact::difference(b.x, d.x), by = Exact::difference(b.y, d.y);
    const Exact cx = Exact::difference(c.x, d.x), cy = Exact::difference(c.y, d.y);
    return ((ax * ax + ay * ay) * exactCross(bx, by, cx, cy) + (bx * bx + by * by) * exactCross(cx, cy, ax, ay) +
            (cx * cx + cy * cy) * exactCross(ax, ay, bx, by))
        .sign();
}

} // namespace delaunay
