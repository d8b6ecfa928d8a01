#pragma once

/// Whether the OpenCL loader answers. It also does so when no driver is installed, and then lists no platform.
bool kyCLIsInit();
