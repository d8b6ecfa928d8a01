#include "kycore/base/KyRefCountedItem.h"

// Not inline: GCC would guess that the item is the whole object, and warn wherever it is a second base.
void KyRefCountedItem::unref() const
{
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        delete this;
}
