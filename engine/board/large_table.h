#pragma once
// The engine's big tables (the transposition table, the structure table) are allocated once at
// start-up, aligned so that the kernel can back them with huge pages.

#include <cstddef>

// nullptr when the memory could not be had; free with std::free.
void* allocate_large_table(size_t bytes);
