#pragma once

#include "hairbuilder/CoreHairBuilder.h"

#include <QRunnable>

/// One request of the staged build. The builder that queued it owns and deletes it.
class Block : public QRunnable
{
public:
    explicit Block(CoreHairBuilder& owner);

    void cancel() { m_cancelled = true; }
    /// From construction, also while it waits its turn, until it has run and may be deleted.
    bool isRunning() const { return m_running; }

protected:
    using StageFunction = void (CoreHairBuilder::*)(HBCancelFlag*);

    /// Runs a stage and reports on it, unless the request was cancelled before its turn.
    void runStage(IBlockNotify::Stage stage, StageFunction function);

private:
    CoreHairBuilder& m_owner;
    std::atomic<bool> m_running{true};
    HBCancelFlag m_cancelled{false};
};

template <IBlockNotify::Stage stage, void (CoreHairBuilder::*function)(HBCancelFlag*)>
class StageBlock : public Block
{
public:
    using Block::Block;

    void run() override { runStage(stage, function); }
};

using HBDistBlock = StageBlock<IBlockNotify::DistributionStage, &CoreHairBuilder::runDistributionStage>;
using HBStyleBlock = StageBlock<IBlockNotify::StyleStage, &CoreHairBuilder::runStyleStage>;
using HBClumpBlock = StageBlock<IBlockNotify::ClumpStage, &CoreHairBuilder::runClumpStage>;
using HBTweakBlock = StageBlock<IBlockNotify::TweakStage, &CoreHairBuilder::runTweakStage>;
