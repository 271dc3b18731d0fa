/*
 * Adds up every worker's node counter, main and helpers alike, for the running or the last search.
 */
#include "engine/search/search_shared.h"

#include "engine/search/worker.h"

SearchShared::SearchShared() = default;
SearchShared::~SearchShared() = default;

uint64_t SearchShared::nodes() const {
  uint64_t sum = 0;
  for (const auto& worker : workers) sum += nodes_of(worker.get());
  return sum;
}
