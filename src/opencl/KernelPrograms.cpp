/*
 * Composes the text, build options and kernel list of the solver's programs as plain data; nothing
 * is compiled here. Five functions return one group each, for cloth, trees, collisions, volumes
 * and hair, and composePrograms strings the groups together in build order. Small helpers cover
 * the shapes a program can take: a file with one kernel, a file used twice under different macros,
 * and a file with several kernels. The first call of solverPrograms does all the work, and later
 * calls return the same list.
 */
#include "opencl/KernelPrograms.h"

#include "opencl/HairKernelArguments.h"
#include "opencl/KernelSource.h"

namespace KyMobrixSimulation {

namespace {

/// A library file, and what stands between it and the text that follows.
struct Library {
    // Has to match an entry of the kernel table exactly: getKernelSource answers an unknown name
    // with empty text, not with an error.
    const char* name;
    // A newline keeps the library's last line apart from the first line after it, which matters
    // when either is a preprocessor directive. With an empty separator the two texts meet
    // directly.
    const char* separator;
};

constexpr Library buckle{"kybucklefunctions", "\n"};
constexpr Library springSim{"kyspringsimfunctions", "\n"};
constexpr Library sumSprings{"kysumspringsfunctions", "\n"};
constexpr Library applyFan{"kyapplyfanfunctions", "\n"};
constexpr Library ccd{"kyccdfunctions", "\n"};
constexpr Library strands{"kystrandsimulationfunctions", "\n"};
constexpr Library morton{"kymortoncode", ""};
constexpr Library bvhBuild{"kybvhbuildfunctions", ""};

// Joins the libraries in the order given and puts the file last, because OpenCL C wants a function
// declared before it is used. A library that calls another must therefore come after it in the
// list. For ApplyFan the text is kyccdfunctions, newline, kyapplyfanfunctions, newline, ApplyFan.
QByteArray compose(std::initializer_list<Library> libraries, const char* file)
{
    QByteArray text;
    for (const Library& library : libraries)
        text += getKernelSource(library.name) + library.separator;
    return text + getKernelSource(file);
}

/// The program of a file that is named after its only kernel.
KernelProgram single(KernelProgram::Entry kernel, std::initializer_list<Library> libraries = {})
{
    // The kernel's name doubles as the name of its file. The options stay empty, and
    // registerByName keeps its default of false.
    return {compose(libraries, kernel.name), {}, {kernel}};
}

/// One of the two kernels that a collision file yields, depending on the macro defined.
KernelProgram collisionPass(KernelProgram::Entry kernel, const char* file, const char* macro)
{
    // The file is named apart from the kernel because two programs share its text. For
    // calcEdgeCollisionRepulseEdge the options become " -D KY_CM_DYNAMIC_REPULSE_EDGE".
    return {compose({ccd}, file), QByteArray(" -D ") + macro, {kernel}};
}

/// The program of a file whose kernels are launches of one step, one after another.
KernelProgram launchesOfStep(const char* file, std::vector<KernelProgram::Entry> kernels)
{
    return {compose({}, file), {}, std::move(kernels)};
}

// Unlike the other helpers, this one sets registerByName and takes its options from
// hairBuildOptions.
KernelProgram hair(const char* file, std::initializer_list<Library> libraries,
                   std::vector<KernelProgram::Entry> kernels)
{
    return {compose(libraries, file), hairBuildOptions(), std::move(kernels), true};
}

// clang-format off
#define KERNEL(name) KernelProgram::Entry{Kernel::name, #name}
// clang-format on

std::vector<KernelProgram> clothPrograms()
{
    // KERNEL makes the slot and the string from one token, so an enumerator of Kernel must be
    // spelled exactly like the kernel function, and under single also like the file.
    return {
        single(KERNEL(simpleAdd)),
        single(KERNEL(setPast)),
        single(KERNEL(SpringSim), {buckle, springSim}),
        single(KERNEL(SumSprings), {sumSprings}),
        single(KERNEL(UpdateUnmorphedPositions)),
        single(KERNEL(VertNormals)),
        single(KERNEL(ApplyFan), {ccd, applyFan}),
        single(KERNEL(IntegrateForces)),
        single(KERNEL(FaceData)),
        single(KERNEL(GetSimResult)),
        single(KERNEL(LineFaceCollide)),
        single(KERNEL(SetEdgeRests)),
        single(KERNEL(ApproachEdgeRests)),
        single(KERNEL(UpdateLineFaceCollideResults)),
        single(KERNEL(FillFloatArray)),
        single(KERNEL(FillIntArray)),
        single(KERNEL(FillFloat4Array)),
    };
}

// The three Morton code kernels differ in their own files but share one library, just as the build
// and bounds kernels share kybvhbuildfunctions.
std::vector<KernelProgram> treePrograms()
{
    return {
        single(KERNEL(setValueToId)),
        single(KERNEL(calcMortonCodes), {morton}),
        single(KERNEL(calcMortonCodesFromVerts), {morton}),
        single(KERNEL(calcMortonCodesFromEdges), {morton}),
        single(KERNEL(buildLBVHFromMortonCodes), {bvhBuild}),
        single(KERNEL(initLBVHLeafNodes)),
        single(KERNEL(initLBVHLeafNodesFromVerts)),
        single(KERNEL(initLBVHLeafNodesFromEdges)),
        single(KERNEL(calcLBVHBounds), {bvhBuild}),
    };
}

// Three files yield six programs here, one to repulse and one to collide for each. The macros are
// spelled differently from file to file, so a pair cannot be copied to another file unchanged.
std::vector<KernelProgram> collisionPrograms()
{
    return {
        single(KERNEL(calcCollideAtStart), {ccd}),
        collisionPass(KERNEL(calcVertTriCollisionRepulsePoint), "calcVertTriCollision", "KY_CM_DYNAMIC_REPULSE_POINT"),
        collisionPass(KERNEL(calcVertTriCollisionCollidePoint), "calcVertTriCollision", "KY_CM_DYNAMIC_COLLIDE_POINT"),
        collisionPass(KERNEL(calcTriVertCollisionRepulseFace), "calcTriVertCollision", "KY_CM_DYNAMIC_REPULSE"),
        collisionPass(KERNEL(calcTriVertCollisionCollideFace), "calcTriVertCollision", "KY_CM_DYNAMIC_COLLIDE"),
        collisionPass(KERNEL(calcEdgeCollisionRepulseEdge), "calcEdgeCollision", "KY_CM_DYNAMIC_REPULSE_EDGE"),
        collisionPass(KERNEL(calcEdgeCollisionCollideEdge), "calcEdgeCollision", "KY_CM_DYNAMIC_COLLIDE_EDGE"),
        single(KERNEL(sumTriTriCollision), {ccd}),
        single(KERNEL(sumEdgeCollision), {ccd}),
        single(KERNEL(sumVertTriCollision), {ccd}),
        single(KERNEL(MarkCollideEnable)),
        single(KERNEL(VelSmoothSurface)),
        single(KERNEL(VolSmoothSurface)),
    };
}

// VolUpdateCellPositions is the one file in this group with two kernels, and its name is that of
// neither.
std::vector<KernelProgram> volumePrograms()
{
    return {
        single(KERNEL(VolCellSelfCollide)),
        single(KERNEL(VolSumCells)),
        single(KERNEL(VolPopulateCells)),
        single(KERNEL(VolCellFaceCollide)),
        single(KERNEL(VolCellSelfCollideSum)),
        single(KERNEL(VolSetVertCellUVW)),
        single(KERNEL(VolUpdateVertCellUVW)),
        single(KERNEL(VolTurnFrames)),
        single(KERNEL(VolTurnRegions)),
        single(KERNEL(VolDampJoints)),
        launchesOfStep("VolUpdateCellPositions", {KERNEL(VolMeasureCells), KERNEL(VolAdvanceCells)}),
        single(KERNEL(VolBalanceOwnSkinContacts)),
        single(KERNEL(VolCalcCellMortonCodes), {morton}),
        single(KERNEL(VolInitCellBVHLeafNodes)),
        single(KERNEL(VolSimCells)),
        single(KERNEL(VolFinalizeCells)),
    };
}

// Only the two programs made by hair are registered by name; the four single ones are reached
// through their slots alone.
std::vector<KernelProgram> hairPrograms()
{
    return {
        hair("StrandSimulation", {strands},
             {KERNEL(IntegrationAndGlobalShapeConstraints), KERNEL(VelocityShockPropagation),
              KERNEL(LocalShapeConstraints), KERNEL(LengthConstriantsWindAndCollision), KERNEL(CalcTangent),
              KERNEL(UpdateStrandsFromUnsimulated)}),
        hair("StrandSDFCollision", {},
             {KERNEL(CollideHairVerticesWithSdf_forward), KERNEL(CollideHairVerticesWithSdf),
              KERNEL(InitializeSignedDistanceField), KERNEL(ConstructSignedDistanceField),
              KERNEL(FinalizeSignedDistanceField)}),
        single(KERNEL(UpdateForCollisionFromStrands)),
        single(KERNEL(UpdatePastForCollisionFromStrands)),
        single(KERNEL(UpdateStrandsFromCollision)),
        single(KERNEL(CopyHairTangentsIntoNormals)),
    };
}

std::vector<KernelProgram> composePrograms()
{
    std::vector<KernelProgram> programs;
    // The elements of a braced list are const, so the programs are copied, not moved. That costs
    // little, since copies of a QByteArray share their data.
    for (auto&& part : {clothPrograms(), treePrograms(), collisionPrograms(), volumePrograms(), hairPrograms()})
        programs.insert(programs.end(), part.begin(), part.end());
    return programs;
}

#undef KERNEL

} // namespace

const std::vector<KernelProgram>& solverPrograms()
{
    // The language lets one thread initialise a local static while others wait, so concurrent
    // first calls still compose the list once. The returned reference stays valid until the
    // process shuts down.
    static const std::vector<KernelProgram> programs = composePrograms();
    return programs;
}

} // namespace KyMobrixSimulation
