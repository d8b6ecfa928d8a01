/*
 * Queues the requests of the staged build and runs each on the builder's thread pool. A new
 * request first cancels all earlier ones, which stay in the list until they have run, since the
 * pool still holds plain pointers to them.
 */
#include "hairbuilder/Block.h"

Block::Block(CoreHairBuilder& owner) : m_owner(owner)
{
    // The builder's list owns the block, so the pool must not delete it after the run.
    setAutoDelete(false);
}

void Block::runStage(IBlockNotify::Stage stage, StageFunction function)
{
    if (!m_cancelled) {
        IBlockNotify& notify = *m_owner.notify;
        notify.stageRunning(true, stage);
        if (m_owner.cachesStale)
            m_owner.clearCaches();
        try {
            (m_owner.*function)(&m_cancelled);
        } catch (const std::bad_alloc&) {
            // Cancelling here keeps stageFinished() from being reported for a stage that ran out
            // of memory.
            cancel();
            notify.outOfMemory();
        }
        if (!m_cancelled)
            notify.stageFinished();
        notify.stageRunning(false, IBlockNotify::NoStage);
    }
    // This comes last, also for a cancelled block: once it is false, queueBlock() may delete the
    // block.
    m_running = false;
}

void CoreHairBuilder::queueBlock(std::unique_ptr<Block> block)
{
    cancelBlocks();
    while (!m_blocks.empty() && !m_blocks.front()->isRunning())
        m_blocks.pop_front();
    m_blocks.push_back(std::move(block));
    m_threadPool.start(m_blocks.back().get());
}

void CoreHairBuilder::queueDistBlock()
{
    queueBlock(std::make_unique<HBDistBlock>(*this));
}

void CoreHairBuilder::queueStyleBlock()
{
    queueBlock(std::make_unique<HBStyleBlock>(*this));
}

void CoreHairBuilder::queueClumpBlock()
{
    queueBlock(std::make_unique<HBClumpBlock>(*this));
}

void CoreHairBuilder::queueTweakBlock()
{
    queueBlock(std::make_unique<HBTweakBlock>(*this));
}

void CoreHairBuilder::cancelBlocks()
{
    for (const auto& block : m_blocks)
        block->cancel();
}

void CoreHairBuilder::cancelAndDrainBlocks()
{
    cancelBlocks();
    m_threadPool.waitForDone();
    m_blocks.clear();
}
