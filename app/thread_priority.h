#pragma once
// Lowers the calling thread's scheduling priority a little (Linux threads each have their own
// nice value), so that the engine's threads leave the windows responsive. Threads the caller
// starts afterwards inherit it.
void LowerThreadPriority();
