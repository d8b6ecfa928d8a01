/*
 * Describes the arguments of the hair kernels in tables and copies the matching description into a
 * kernel's info record. Small helpers make one entry for each sort of argument, a table row joins
 * a kernel slot with its dispatch kind and its ordered arguments, and a lookup by slot hands out a
 * pointer to that row. The tables are made once, at the first lookup, and live until the program
 * ends. The build options pass the limits from the header to the programs as macros.
 */
#include "opencl/HairKernelArguments.h"

#include <vector>

namespace KyMobrixSimulation {

namespace {

// The vector owns the entries that describeHairArguments points to, so a row must not be changed
// or moved once it has been handed out.
struct ArgumentTable {
    Kernel slot;
    DispatchKind dispatchKind;
    std::vector<KyOpenCLKernelArgInfo> args;
};

// Buffers are bound under the same name that the kernel gives them.
KyOpenCLKernelArgInfo global(const char* type, const char* name)
{
    return {CL_KERNEL_ARG_ADDRESS_GLOBAL, type, name, name};
}

// Every constant block is called "cb", whatever its type, so the type string alone tells two
// blocks apart.
KyOpenCLKernelArgInfo constantBlock(const char* type)
{
    return {CL_KERNEL_ARG_ADDRESS_CONSTANT, type, "cb", "cb"};
}

// A plain integer may be bound under a name other than its own: "increment_offset" is bound as
// "offset".
KyOpenCLKernelArgInfo intValue(const char* name, const char* bindName)
{
    return {CL_KERNEL_ARG_ADDRESS_PRIVATE, "int", name, bindName};
}

std::vector<ArgumentTable> makeArgumentTables()
{
    // These entries are shared by several rows. The distance field rows and the strand rows use
    // different names for their vertex buffers, so the two groups are not interchangeable.
    const auto fieldBlock = constantBlock("struct ConstBuffer_SDF*");
    const auto field = global("int*", "g_SignedDistanceField");
    const auto hair = global("float4*", "g_HairVertices");
    const auto previousHair = global("float4*", "g_PrevHairVertices");

    const auto parameters = constantBlock("struct strandSimParameters*");
    const auto positions = global("float4*", "g_HairVertexPositions");
    const auto previous = global("float4*", "g_HairVertexPositionsPrev");
    const auto beforePrevious = global("float4*", "g_HairVertexPositionsPrevPrev");
    const auto initial = global("float4*", "g_InitialHairPositions");
    const auto tangents = global("float4*", "g_HairVertexTangents");
    const auto restLengths = global("float*", "g_HairRestLengthSRV");

    // The order within a row is the order in which the arguments are handed out. The two collision
    // rows show why this matters: the second starts with a count, which moves every later argument
    // up by one place.
    return {
        {Kernel::CollideHairVerticesWithSdf_forward, DispatchThreadGroups, {fieldBlock, hair, previousHair, field}},
        {Kernel::CollideHairVerticesWithSdf,
         DispatchThreadGroups,
         {intValue("num_g_HairVertices", "g_HairVertices"), fieldBlock, hair, previousHair, field}},
        {Kernel::InitializeSignedDistanceField, DispatchThreadGroups, {constantBlock("struct ConstBuffer_SDF"), field}},
        {Kernel::ConstructSignedDistanceField,
         DispatchThreadGroups,
         {intValue("num_g_TrimeshVertexIndices", "g_TrimeshVertexIndices"), fieldBlock, field,
          global("uint*", "g_TrimeshVertexIndices"), global("struct StandardVertex*", "collMeshVertexPositions")}},
        {Kernel::FinalizeSignedDistanceField, DispatchThreadGroups, {constantBlock("struct ConstBuffer_SDF"), field}},
        {Kernel::IntegrationAndGlobalShapeConstraints,
         DispatchPerVertex,
         {parameters, positions, previous, beforePrevious, initial}},
        {Kernel::VelocityShockPropagation,
         DispatchPerStrand,
         {parameters, positions, previous, beforePrevious, restLengths}},
        {Kernel::LocalShapeConstraints,
         DispatchPerStrand,
         {parameters, positions, tangents, global("float4*", "g_GlobalRotations"),
          global("float4*", "g_HairRefVecsInLocalFrame"), restLengths}},
        {Kernel::LengthConstriantsWindAndCollision,
         DispatchLengthConstraints,
         {parameters, intValue("increment_offset", "offset"), positions, restLengths}},
        {Kernel::CalcTangent, DispatchPerVertex, {parameters, positions, tangents}},
        {Kernel::GenerateTransforms,
         DispatchPerStrand,
         {constantBlock("struct strandSimParameters"), global("float4*", "g_MeshVertices"),
          global("float4*", "g_TransformedVerts"), initial,
          global("struct HairToTriangleMapping*", "g_HairToMeshMapping"),
          global("struct Transforms*", "g_Transforms")}},
    };
}

} // namespace

QByteArray hairBuildOptions()
{
    // Each option starts with a space, so the text can be appended to other options. With the
    // present limits it ends in THREAD_GROUP_SIZE=128.
    return " -D SKIP_BONE_TRANSFORM -D STRAND_MAX_NUM_BONES=" + QByteArray::number(hairMaxBoneCount) +
           " -D STRAND_MAX_NUM_COLLISION_CAPSULES=" + QByteArray::number(hairMaxCollisionCapsuleCount) +
           " -D THREAD_GROUP_SIZE=" + QByteArray::number(hairThreadGroupSize);
}

void describeHairArguments(Kernel slot, KyOpenCLKernelInfo& info)
{
    // It has to be static, because info keeps a bare pointer into these vectors after the call
    // returns.
    static const std::vector<ArgumentTable> tables = makeArgumentTables();
    for (const ArgumentTable& table : tables) {
        if (table.slot != slot)
            continue;
        // A slot without a row leaves info untouched. For CollideHairVerticesWithSdf_forward the
        // count is 4, for CollideHairVerticesWithSdf it is 5.
        info.argCount = static_cast<int>(table.args.size());
        info.args = table.args.data();
        info.dispatchKind = table.dispatchKind;
    }
}

} // namespace KyMobrixSimulation
