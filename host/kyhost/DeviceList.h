#pragma once

#include <QStringList>

/// One line for each OpenCL device of the simulation engines: a star on the active one, its id and its label.
QStringList listDevices();
