/*
 * Wraps a QUndoStack for items whose change is already made when they are pushed. A push is
 * accepted only while the shared lock count is 0. Undo and redo hold a lock as they run, so
 * changes made on the way add no history.
 */
#include "kycore/base/KyUndoStack.h"

#include <QUndoStack>

#include <atomic>
#include <utility>

KyUndoStack* kyUndoStack = nullptr;

namespace {

constexpr int historyLength = 1000;

std::atomic<int> lockCount{0};

class ItemCommand : public QUndoCommand
{
public:
    explicit ItemCommand(std::unique_ptr<KyUndoItem> item) : m_item(std::move(item)) {}

    void undo() override { m_item->undo(); }

    // QUndoStack redoes a command as it is pushed, but an item arrives with its change already made.
    void redo() override
    {
        if (std::exchange(m_pushed, true))
            m_item->redo();
    }

private:
    std::unique_ptr<KyUndoItem> m_item;
    bool m_pushed = false;
};

} // namespace

KyUndoStack::KyUndoStack() : m_stack(std::make_unique<QUndoStack>())
{
    m_stack->setUndoLimit(historyLength);
}

KyUndoStack::~KyUndoStack() = default;

void KyUndoStack::push(KyUndoItem* item)
{
    // Owned from the start, so an item refused under a lock is deleted here instead of leaking.
    std::unique_ptr<KyUndoItem> owned(item);
    if (owned && canPushItems())
        m_stack->push(new ItemCommand(std::move(owned)));
}

bool KyUndoStack::canPushItems() const
{
    return lockCount == 0;
}

bool KyUndoStack::canUndo() const
{
    return m_stack->canUndo();
}

bool KyUndoStack::canRedo() const
{
    return m_stack->canRedo();
}

int KyUndoStack::getNumItems() const
{
    return m_stack->count();
}

void KyUndoStack::undo()
{
    const KyUndoStackLock lock;
    m_stack->undo();
}

void KyUndoStack::redo()
{
    const KyUndoStackLock lock;
    m_stack->redo();
}

void KyUndoStack::clear()
{
    m_stack->clear();
}

KyUndoStackLock::KyUndoStackLock()
{
    ++lockCount;
}

void KyUndoStackLock::unlock()
{
    // The flag lets the destructor follow an early unlock without lowering the count twice, which
    // would release another holder's lock.
    if (std::exchange(m_locked, false))
        --lockCount;
}
