/*
 * Turns a pipeline and the currently bound sets into OpenCL launches. Each kernel argument is
 * resolved by its address space first and its name second, then the dispatch kind decides the
 * number of work items. Length constraints are special: one argument is held back while the others
 * are bound, and is then set anew for each of a series of launches. Kernel arguments stay set on
 * the shared kernel object between calls, which is why one unresolved argument stops the whole
 * dispatch.
 */
#include "hairsim/HairKernelDispatch.h"

#include "hairsim/HairLog.h"
#include "hairsim/HairObjectData.h"
#include "hairsim/HairSimulatorData.h"
#include "opencl/Launch.h"

namespace KyMobrixSimulation {
namespace {

const KyHairGpuBuffer* findBoundBuffer(const KyHairComputeContext& context, const QByteArray& name)
{
    for (const auto& [layout, set] : context.boundPairs) {
        const int readOnly = layout->readOnlyNames.indexOf(name);
        // A name found in neither list has index -1, for which value() returns null, and the
        // search moves on to the next pair. It also moves on when the name is listed but its place
        // in the set is null.
        const KyHairGpuBuffer* buffer =
            readOnly >= 0 ? set->readOnly.value(readOnly) : set->readWrite.value(layout->readWriteNames.indexOf(name));
        if (buffer)
            return buffer;
    }
    return nullptr;
}

bool hasBoundConstants(const KyHairComputeContext& context)
{
    return context.constantBufferHolder &&
           std::any_of(context.boundPairs.begin(), context.boundPairs.end(),
                       [](const KyHairComputeContext::BoundPair& pair) { return pair.set->hasConstants(); });
}

/// False when nothing that is bound provides the argument.
bool bindArgument(const KyHairComputeContext& context, cl::Kernel& kernel, int index, const KyOpenCLKernelArgInfo& arg)
{
    if (arg.addressQualifier == CL_KERNEL_ARG_ADDRESS_CONSTANT) {
        if (!hasBoundConstants(context))
            return false;
        kernel.setArg(index, context.constantBufferHolder->constantBuffer);
        return true;
    }
    if (arg.addressQualifier == CL_KERNEL_ARG_ADDRESS_LOCAL) {
        // The character after "float" tells the types apart: "float4*" has a 4 there, "float*" an
        // asterisk. Local memory has no bound buffer; it just gets a size, one element for each
        // work item of a group.
        const bool isFloat4 = arg.typeName.mid(5, 1) == "4";
        kernel.setArg(index, cl::Local(hairThreadGroupSize * (isFloat4 ? sizeof(float4) : sizeof(float))));
        return true;
    }

    const KyHairGpuBuffer* buffer = findBoundBuffer(context, arg.bindName);
    // A count argument is found through the same bind name as the buffer it describes, but
    // receives an integer instead of the memory.
    if (buffer && arg.argName.startsWith("num_"))
        kernel.setArg(index, buffer->structCount);
    else if (buffer)
        kernel.setArg(index, buffer->memory);
    return buffer != nullptr;
}

/// The argument that tells a length launch which of the alternate segments to solve; -1 for none.
int findIncrementArgument(const KyHairComputePipeline& pipeline)
{
    // Other dispatch kinds get -1, which matches no argument index, so nothing is skipped when
    // their arguments are bound.
    if (pipeline.dispatchKind == DispatchLengthConstraints)
        for (int i = 0; i < pipeline.argCount; ++i)
            if (pipeline.args[i].argName.startsWith("increment_"))
                return i;
    return -1;
}

/// Binds all but the argument `skipped`, and logs every one that is missing.
bool bindArguments(const KyHairComputeContext& context, KyHairComputePipeline& pipeline, int skipped)
{
    bool complete = true;
    for (int i = 0; i < pipeline.argCount; ++i) {
        const KyOpenCLKernelArgInfo& arg = pipeline.args[i];
        if (i == skipped || bindArgument(context, pipeline.kernel, i, arg))
            continue;
        KY_HAIR_LOG(QStringLiteral("Argument \"%1\" for \"%2\" is missing from bind set")
                        .arg(QString::fromUtf8(arg.bindName), QString::fromUtf8(arg.argName)));
        // The loop goes on after a missing argument so that one dispatch logs them all.
        complete = false;
    }
    return complete;
}

const KyHairStrandObject* currentStrands(const KyHairComputeContext& context)
{
    return context.currentObject ? context.currentObject->strands.get() : nullptr;
}

// Kinds sized by the strands yield 0 without a current object, which the caller takes as nothing
// to launch. Only the default kind uses the group count.
int workItemCount(int dispatchKind, const KyHairStrandObject* strands, int groupCount)
{
    switch (dispatchKind) {
    case DispatchPerVertex: return strands ? strands->numTotalVertices : 0;
    case DispatchPerStrand: return strands ? strands->numTotalStrands : 0;
    case DispatchLengthConstraints:
        return strands
                   ? StrandFunctions::LengthSegmentsPerStrand(strands->numVerticesPerStrand) * strands->numTotalStrands
                   : 0;
    default: return groupCount * hairThreadGroupSize;
    }
}

void enqueue(const cl::CommandQueue& queue, const KyHairComputePipeline& pipeline, int itemCount)
{
    const WorkItems items{itemCount, hairThreadGroupSize};
    // The local size respects the kernel's own limit, and the global size is derived from it
    // because OpenCL 1.x demands a whole multiple.
    const std::size_t local = items.localSize(pipeline.maxWorkGroupSize);
    queue.enqueueNDRangeKernel(pipeline.kernel, cl::NullRange, items.globalSize(local), local);
}

} // namespace

void dispatchHairKernel(KyHairComputeContext& context, KyHairComputePipeline* pipeline, int groupCount)
{
    if (!pipeline || !pipeline->args || pipeline->argCount < 1)
        return;

    const bool alternates = pipeline->dispatchKind == DispatchLengthConstraints;
    const int increment = findIncrementArgument(*pipeline);
    const bool bound = bindArguments(context, *pipeline, increment);
    // This check follows the binding so that other missing arguments are logged as well.
    if (alternates && increment < 0) {
        KY_HAIR_LOG(QStringLiteral("Argument increment_* is missing from kernel \"%1\"").arg(pipeline->kernelName));
        return;
    }

    const KyHairStrandObject* strands = currentStrands(context);
    const int itemCount = workItemCount(pipeline->dispatchKind, strands, groupCount);
    // A length launch with at least one item also proves that the strands are not null, which the
    // loop below relies on.
    if (!bound || itemCount < 1)
        return;
    if (!alternates) {
        enqueue(context.queue, *pipeline, itemCount);
        return;
    }
    // Neighbouring segments share a vertex, so they are solved in two launches, one for each
    // offset. With 3 iterations there are 6 launches, with offsets 0, 1, 0, 1, 0, 1.
    for (int iteration = 0; iteration < strands->parameters.g_SimInts.x; ++iteration)
        for (const int offset : {0, 1}) {
            // OpenCL captures argument values when a kernel is enqueued, so changing the offset
            // does not disturb launches still waiting.
            pipeline->kernel.setArg(increment, offset);
            enqueue(context.queue, *pipeline, itemCount);
        }
}

} // namespace KyMobrixSimulation
