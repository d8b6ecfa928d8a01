// The bounded lists in group-local memory that are the root finder's only scratch.

#ifndef KY_SMALL_FLOAT_ARRAY_H
#define KY_SMALL_FLOAT_ARRAY_H

#include "DeviceMacros.h"

enum FixedFloatArraySizes { SFFA_MAX_QUADRIC_RESULT = 3, SFFA_MAX_CUBIC_RESULT = 4, SFFA_MAX_SIZE = 7 };

/// Each work item owns SFFA_SCRATCH_SIZE consecutive lists.
enum FixedFloatArrayTypes { SFFA_POSSIBLE_TIMES, SFFA_TIME_INTERVELS, SFFA_INTERVEL_VALUES, SFFA_SCRATCH_SIZE };

// Seven floats and the count fill 32 bytes. Only the first m_numItems entries of m_a are
// meaningful; those after them are stale or were never written.
typedef struct CL_8_ALIGN {
    float m_a[SFFA_MAX_SIZE];
    int m_numItems;
} SmallFixedFloatArray;

// The local buffer must hold SFFA_SCRATCH_SIZE lists for each work item of the group. Work item 2,
// for example, owns lists 6 to 8, and the list enum picks one of them.
FORCE_INLINE __local SmallFixedFloatArray* scratchOfWorkItem(__local SmallFixedFloatArray* scratchArrays)
{
    return scratchArrays + get_local_id(0) * SFFA_SCRATCH_SIZE;
}

// Local memory starts out undefined, so a list must be cleared before its first push. The old
// values stay in place.
FORCE_INLINE void smallFixedFloatArrayClear(__local SmallFixedFloatArray* list)
{
    list->m_numItems = 0;
}

/// A full list overwrites its last item.
FORCE_INLINE void smallFixedFloatArrayPushBack(__local SmallFixedFloatArray* list, float value)
{
    // With 7 items the slot is 6, so the count stays at 7 and no write goes past the array.
    const int slot = min(list->m_numItems, (int)SFFA_MAX_SIZE - 1);
    list->m_a[slot] = value;
    list->m_numItems = slot + 1;
}

FORCE_INLINE void smallFixedFloatArrayConditionalPushBack(__local SmallFixedFloatArray* list, float value,
                                                          bool condition)
{
    if (condition)
        smallFixedFloatArrayPushBack(list, value);
}

FORCE_INLINE void smallFixedFloatArrayConditionalAddUnique(__local SmallFixedFloatArray* list, float value,
                                                           bool condition)
{
    // The comparison is exact: values that differ only by rounding are both kept.
    for (int i = 0; i < list->m_numItems; ++i)
        condition = condition && list->m_a[i] != value;
    smallFixedFloatArrayConditionalPushBack(list, value, condition);
}

FORCE_INLINE void smallFixedFloatArrayAddUnique(__local SmallFixedFloatArray* list, float value)
{
    smallFixedFloatArrayConditionalAddUnique(list, value, true);
}

// Insertion sort, ascending and in place, so it needs no second list.
FORCE_INLINE void smallFixedFloatArraySort(__local SmallFixedFloatArray* list)
{
    for (int i = 1; i < list->m_numItems; ++i) {
        const float value = list->m_a[i];
        int slot = i;
        for (; slot > 0 && list->m_a[slot - 1] > value; --slot)
            list->m_a[slot] = list->m_a[slot - 1];
        list->m_a[slot] = value;
    }
}

#endif
