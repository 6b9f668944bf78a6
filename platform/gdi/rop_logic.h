// The logic of the 256 ternary raster operations of pattern (P), source (S)
// and destination (D), as templates that reduce each operation to the few
// bitwise steps its truth table needs, for any type with the bitwise
// operators (integers, vectors). Everything here has internal linkage: the
// raster kernels are compiled once for each instruction set, and no copy
// made for one of them may stand in for another's.
#pragma once

namespace platform::gdi {
namespace {

// Two-input functions of (p, s), by truth table: bit (2p + s).
template <unsigned G, class T>
inline T Fn2(T p, T s) {
  if constexpr (G == 0)
    return T(p ^ p);
  else if constexpr (G == 1)
    return T(~(p | s));
  else if constexpr (G == 2)
    return T(~p & s);
  else if constexpr (G == 3)
    return T(~p);
  else if constexpr (G == 4)
    return T(p & ~s);
  else if constexpr (G == 5)
    return T(~s);
  else if constexpr (G == 6)
    return T(p ^ s);
  else if constexpr (G == 7)
    return T(~(p & s));
  else if constexpr (G == 8)
    return T(p & s);
  else if constexpr (G == 9)
    return T(~(p ^ s));
  else if constexpr (G == 10)
    return s;
  else if constexpr (G == 11)
    return T(~p | s);
  else if constexpr (G == 12)
    return p;
  else if constexpr (G == 13)
    return T(p | ~s);
  else if constexpr (G == 14)
    return T(p | s);
  else
    return T(~(p ^ p));
}

// The (p, s) function of a ternary table for destination bit d.
constexpr unsigned Half(unsigned rop, unsigned d) {
  unsigned g = 0;
  for (unsigned k = 0; k < 4; ++k) {
    unsigned p = k >> 1, s = k & 1;
    if ((rop >> (p * 4 + s * 2 + d)) & 1) g |= 1u << k;
  }
  return g;
}

// Whether the table differs between destination (source, pattern) bits 0
// and 1 anywhere.
constexpr bool UsesD(unsigned rop) { return ((rop >> 1) ^ rop) & 0x55; }
constexpr bool UsesS(unsigned rop) { return ((rop >> 2) ^ rop) & 0x33; }
constexpr bool UsesP(unsigned rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// f(p, s, d) = d ? g1(p, s) : g0(p, s), written with as few operations as
// the table allows.
template <unsigned R, class T>
inline T Eval(T p, T s, T d) {
  constexpr unsigned g0 = Half(R, 0), g1 = Half(R, 1);
  if constexpr (g0 == g1) {
    return Fn2<g0>(p, s);
  } else if constexpr ((g0 ^ g1) == 15) {
    return T(Fn2<g0>(p, s) ^ d);
  } else {
    return T(Fn2<g0>(p, s) ^ (d & Fn2<(g0 ^ g1)>(p, s)));
  }
}

}  // namespace
}  // namespace platform::gdi
