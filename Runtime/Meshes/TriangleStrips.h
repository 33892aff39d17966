#pragma once
// Triangle strips: turning a 16-bit strip into non-degenerate triangles with consistent
// winding, and covering a triangle list with one strip (Stripify). In a strip s,
// triangle i is (s[i], s[i+1], s[i+2]) for even i and (s[i+1], s[i], s[i+2]) for odd i;
// triangles with two equal indices are dropped. Pure functions, any thread.

#include <cstdint>
#include <vector>

int CountStripTriangles(const uint16_t* strip, int length);
// dest holds 3 * CountStripTriangles values.
void StripToTriangles(const uint16_t* strip, int length, uint32_t* dest);
void StripToTriangles16(const uint16_t* strip, int length, uint16_t* dest);
void AppendStripAsTriangles(const uint16_t* strip, int length, std::vector<uint32_t>& out);

// Covers count / 3 triangles with one strip (strips grown greedily over shared edges and
// joined with repeated indices). False, with out empty, for an empty input or when an
// edge is shared by more than two triangles.
bool Stripify(const uint32_t* indices, int count, std::vector<uint32_t>& out);
