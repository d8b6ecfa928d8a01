#pragma once

namespace KyMobrixSimulation {

struct KyHairComputeContext;
struct KyHairComputePipeline;

/// Binds a pipeline's arguments by name from the sets bound on `context`, and enqueues it without waiting.
///
/// A constant argument gets the shared constant buffer, which holds the block bound last. Any other gets the buffer
/// of its name from the set bound first, or that buffer's element count when its name begins with "num_". The
/// pipeline's dispatch kind sizes the launch, from the context's current object or else from `groupCount`.
///
/// Does nothing for a null pipeline or an empty range. An argument that nothing provides is logged and the launch is
/// left out, since the kernel would run on the buffer of an earlier dispatch.
void dispatchHairKernel(KyHairComputeContext& context, KyHairComputePipeline* pipeline, int groupCount);

} // namespace KyMobrixSimulation
