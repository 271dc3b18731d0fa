/*
 * Defines the engine's two search-tree pointers, both null until set.
 */
#include "engine/search/trees.h"

SearchTree* main_tree = nullptr;
SearchTree* gui_tree = nullptr;
