#pragma once
// The points the evaluation's patterns look at, named by their coordinates as ICCS moves write
// them: the file letter a-i from Red's left, the rank digit 0-9 from Red's back rank, so that
// square = file * 10 + rank. E0 is Red's king at home (square 40), E9 Black's (49); D7 is the
// front left corner of Black's palace (37). A pattern written for one side reaches the other
// side's points through own_square and its kin, which mirror a point across the river.

namespace squares {

// clang-format off
constexpr int A0 = 0, A1 = 1, A2 = 2, A3 = 3, A4 = 4, A5 = 5, A6 = 6, A7 = 7, A8 = 8, A9 = 9;
constexpr int B0 = 10, B1 = 11, B2 = 12, B3 = 13, B4 = 14, B5 = 15, B6 = 16, B7 = 17, B8 = 18, B9 = 19;
constexpr int C0 = 20, C1 = 21, C2 = 22, C3 = 23, C4 = 24, C5 = 25, C6 = 26, C7 = 27, C8 = 28, C9 = 29;
constexpr int D0 = 30, D1 = 31, D2 = 32, D3 = 33, D4 = 34, D5 = 35, D6 = 36, D7 = 37, D8 = 38, D9 = 39;
constexpr int E0 = 40, E1 = 41, E2 = 42, E3 = 43, E4 = 44, E5 = 45, E6 = 46, E7 = 47, E8 = 48, E9 = 49;
constexpr int F0 = 50, F1 = 51, F2 = 52, F3 = 53, F4 = 54, F5 = 55, F6 = 56, F7 = 57, F8 = 58, F9 = 59;
constexpr int G0 = 60, G1 = 61, G2 = 62, G3 = 63, G4 = 64, G5 = 65, G6 = 66, G7 = 67, G8 = 68, G9 = 69;
constexpr int H0 = 70, H1 = 71, H2 = 72, H3 = 73, H4 = 74, H5 = 75, H6 = 76, H7 = 77, H8 = 78, H9 = 79;
constexpr int I0 = 80, I1 = 81, I2 = 82, I3 = 83, I4 = 84, I5 = 85, I6 = 86, I7 = 87, I8 = 88, I9 = 89;
// clang-format on

}  // namespace squares
