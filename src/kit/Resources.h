#pragma once

// Registers the program's pictures (kept in a static library, so they must be asked for by name).
void InitResources();
