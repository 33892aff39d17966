#pragma once
// The per-pair data of two-dimensional blend tree nodes, which the sources leave out: for
// every node of blend type 1 to 3 in a controller's field values, the children's
// magnitudes, the pair vectors and inverse average magnitudes (pair (i, j) at i + j x n)
// and the neighbour lists (every other child), all from the children's positions.

#include <string>

struct FieldValue;

// False, with what in error, when a node's data does not have the expected shape.
bool CompleteBlendTreePairData(FieldValue& root, std::string& error);
