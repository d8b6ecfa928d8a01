/*
 * Turns error codes and version numbers into readable text, and shows the raw number of a code
 * that has no message.
 */
#include "kycore/base/KyTypes.h"

QString getErrorMessage(KyError code)
{
    switch (code) {
    case KY_NO_ERROR: return "No error.";
    case KY_ILLEGAL_ARGUMENT_ERROR: return "An argument is not valid.";
    case KY_NOT_AVAILABLE_ERROR: return "The operation is not available.";
    case KY_OPERATION_FAILED_ERROR: return "The operation failed.";
    case KY_NOTHING_TO_DO_ERROR: return "There is nothing to do.";
    case KY_USER_CANCELLED_ERROR: return "The operation was cancelled.";
    case KY_BAD_FILE_ERROR: return "The file cannot be opened or has the wrong format.";
    case KY_FILE_NOT_FOUND_ERROR: return "The file does not exist.";
    case KY_NOT_FOUND_ERROR: return "Nothing was found.";
    case KY_TOO_FEW_POINTS_ERROR: return "There are too few points.";
    // KyError is a plain integer, so values without a constant can arrive here; 42 gives "Unknown
    // error 42."
    default: return QString("Unknown error %1.").arg(code);
    }
}

QString KyVersion::toString() const
{
    return QString("%1.%2.%3.%4").arg(majorNumber).arg(minorNumber).arg(revision).arg(build);
}
