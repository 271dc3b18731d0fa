#pragma once
// The structure table: the pawn and palace structure scores the evaluation has worked out,
// kept by the position's structure key. Allocated with the transposition table at start-up and
// emptied whenever the table's scores are forgotten.

#include "engine/board/types.h"

constexpr int STRUCTURE_BITS = 18;
constexpr uint32_t STRUCTURE_ENTRIES = 1u << STRUCTURE_BITS;

extern StructureEntry* structure_table;

int structure_table_allocate();  // 1 on success, 0 when memory could not be had
void structure_table_free();
void structure_table_clear();  // does nothing before the table is allocated
