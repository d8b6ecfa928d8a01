#pragma once

#include "kycore/base/KyBase.h"

#include <memory>

class QUndoStack;

/// A change that has been made and can be taken back.
class KyUndoItem
{
public:
    virtual ~KyUndoItem() = default;

    virtual void undo() = 0;
    /// Right for items that swap a stored state with the live one.
    virtual void redo() { undo(); }
    /// The bytes that the item holds on to.
    virtual int getMemorySize() const { return 0; }
};

/// The application's undo history.
class KyUndoStack : public KyBase
{
    Q_OBJECT

public:
    KyUndoStack();
    ~KyUndoStack() override;

    /// Takes the item, and drops it when none can be pushed.
    void push(KyUndoItem* item);

public slots:
    /// False under a KyUndoStackLock and during undo and redo.
    bool canPushItems() const;
    bool canUndo() const;
    bool canRedo() const;
    int getNumItems() const;
    void undo();
    void redo();
    void clear();

private:
    std::unique_ptr<QUndoStack> m_stack;
};

/// The stack of the application; null without one.
extern KyUndoStack* kyUndoStack;

/// Keeps changes out of the undo history while it lives. Locks nest.
class KyUndoStackLock
{
public:
    KyUndoStackLock();
    ~KyUndoStackLock() { unlock(); }
    Q_DISABLE_COPY(KyUndoStackLock)

    void unlock();

private:
    bool m_locked = true;
};
