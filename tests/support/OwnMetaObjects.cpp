#include "OwnMetaObjects.h"
