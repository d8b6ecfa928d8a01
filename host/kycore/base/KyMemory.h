#pragma once

#include <QtGlobal>

/// The bytes that the system says it can still give without swapping, as of now; the largest qint64 where it does not
/// say. What a file asks a reader to allocate is checked against it before the memory is touched, since the system
/// grants more than it has and ends the process only when the pages are used.
qint64 kyAvailableMemoryBytes();
