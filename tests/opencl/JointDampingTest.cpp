#include "opencl/CellLaunchers.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"
#include "opencl/SimulationSettings.h"
#include "support/SolverDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

using namespace KyMobrixSimulation;

namespace {

using Vector = std::array<double, 3>;

Vector minus(Vector a, Vector b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vector cross(Vector a, Vector b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vector of(const float4& v)
{
    return {v.x, v.y, v.z};
}

/// The momentum and the angular momentum about the origin of the cells from `first` to `last` that are not pinned.
struct Momenta {
    Vector linear{}, angular{};
};

Momenta momentaOf(const KyDynamicsVolumeData& c, const std::vector<float4>& velocity, int first, int last)
{
    Momenta sum;
    for (int cell = first; cell < last; ++cell) {
        if (c.cellWeight[cell] == 0)
            continue;
        const double m = c.cellMass[cell];
        const Vector p{m * velocity[cell].x, m * velocity[cell].y, m * velocity[cell].z};
        const Vector turn = cross(of(c.cellPosition[cell]), p);
        for (int k = 0; k < 3; ++k) {
            sum.linear[k] += p[k];
            sum.angular[k] += turn[k];
        }
    }
    return sum;
}

/// Cells at random places with random velocities and masses of 1 to 3; the last is pinned. Joint 0 holds the first
/// `count` cells; joint 1 four cells on a line after them, whose inertia cannot be inverted.
KyDynamicsVolumeData jointCells(int count)
{
    KyDynamicsVolumeData c;
    std::mt19937 random{5};
    std::uniform_real_distribution<float> spread(-2, 2);
    for (int k = 0; k < count + 4; ++k) {
        const bool onLine = k >= count;
        c.cellPosition.host.push_back(onLine ? float4{float(k), 1, 1, 0}
                                             : float4{spread(random), spread(random), spread(random), 0});
        c.cellVelocity.host.push_back({spread(random), spread(random), spread(random), 0});
        c.cellMass.host.push_back(float(1 + k % 3));
        c.cellWeight.host.push_back(k + 1 == count ? 0.0f : 1.0f);
    }
    c.cellCount = count + 4;
    c.jointStart.host = {0, count, count + 4, 0};
    for (int k = 0; k < count + 4; ++k)
        c.jointCell.host.push_back(k);
    return c;
}

} // namespace

// A joint's cells lose their motion against each other and keep the joint's momentum and angular momentum: after one
// sub-frame a free cell's velocity apart from the joint's motion as one body is exp(-rate / steps per second) of what
// it was. A pinned cell keeps its velocity, and the cells of a joint on a line, whose spin has no single value, are
// left as they are.
TEST(JointDamping, TakesOnlyTheMotionOfTheCellsAgainstEachOther)
{
    constexpr int count = 8;
    SolverDevice& device = solverDevice();
    KyDynamicsSceneObjects objects;
    KyDynamicsVolumeData& c = *(objects.volumeData = QSharedPointer<KyDynamicsVolumeData>::create());
    c = jointCells(count);
    const std::vector<float4> before = c.cellVelocity.host;
    uploadArrays(device.context, c.cellPosition, c.cellVelocity, c.cellMass, c.cellWeight, c.jointStart, c.jointCell);
    const SimulationSettings settings;
    enqueueVolDampJoints(objects, settings, device.factory, device.queue);
    const std::vector<float4> after = readBuffer<float4>(device.queue, c.cellVelocity.device);

    const Momenta was = momentaOf(c, before, 0, count), is = momentaOf(c, after, 0, count);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(is.linear[k], was.linear[k], 1e-4) << k;
        EXPECT_NEAR(is.angular[k], was.angular[k], 1e-4) << k;
    }

    // The joint's motion as one body, from its momenta: its centre's velocity and its spin about the centre.
    double mass = 0;
    Vector centre{}, velocity{};
    for (int cell = 0; cell < count; ++cell) {
        if (c.cellWeight[cell] == 0)
            continue;
        mass += c.cellMass[cell];
        for (int k = 0; k < 3; ++k) {
            centre[k] += c.cellMass[cell] * of(c.cellPosition[cell])[k];
            velocity[k] += c.cellMass[cell] * of(before[cell])[k];
        }
    }
    for (int k = 0; k < 3; ++k) {
        centre[k] /= mass;
        velocity[k] /= mass;
    }
    // The spin: solve I w = L about the centre, by Cramer's rule.
    double inertia[3][3] = {}, momentum[3] = {};
    for (int cell = 0; cell < count; ++cell) {
        if (c.cellWeight[cell] == 0)
            continue;
        const double m = c.cellMass[cell];
        const Vector r = minus(of(c.cellPosition[cell]), centre);
        const Vector turn = cross(r, minus(of(before[cell]), velocity));
        const double squared = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
        for (int i = 0; i < 3; ++i) {
            momentum[i] += m * turn[i];
            for (int j = 0; j < 3; ++j)
                inertia[i][j] += m * ((i == j ? squared : 0) - r[i] * r[j]);
        }
    }
    const auto determinant = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    Vector spin{};
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                replaced[i][j] = j == column ? momentum[i] : inertia[i][j];
        }
        spin[column] = determinant(replaced) / determinant(inertia);
    }

    const double left = std::exp(-double(jointDampingRate) / settings.stepsPerSecond());
    for (int cell = 0; cell < count; ++cell) {
        const Vector whole = cross(spin, minus(of(c.cellPosition[cell]), centre));
        for (int k = 0; k < 3; ++k) {
            const double rigid = velocity[k] + whole[k];
            const double expected =
                c.cellWeight[cell] == 0 ? of(before[cell])[k] : rigid + left * (of(before[cell])[k] - rigid);
            EXPECT_NEAR(of(after[cell])[k], expected, 1e-4) << "cell " << cell << ", axis " << k;
        }
    }
    for (int cell = count; cell < count + 4; ++cell) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(of(after[cell])[k], of(before[cell])[k]) << "cell " << cell << " on the line, axis " << k;
    }
}
