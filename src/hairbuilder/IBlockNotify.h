#pragma once

/// How the owner of a builder follows a staged build. Calls come from worker threads, `outOfMemory` from several at
/// once and at times with `resultsMutex` held, so they must not lock that.
class IBlockNotify
{
public:
    enum Stage { NoStage = 0, DistributionStage = 1, StyleStage = 2, ClumpStage = 3, TweakStage = 4 };

    /// With true and the stage when a request starts; with false and `NoStage` when it has ended, in whatever way.
    virtual void stageRunning(bool running, int stage) = 0;
    /// The request ran to its end and its results are in the builder.
    virtual void stageFinished() = 0;
    virtual void outOfMemory() = 0;
    virtual ~IBlockNotify() = default;
};

class NullBlockNotify : public IBlockNotify
{
public:
    void stageRunning(bool, int) override {}
    void stageFinished() override {}
    void outOfMemory() override {}
};
