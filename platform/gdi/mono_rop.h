// Raster operations on packed monochrome rows, for any bit offset between
// source, pattern and destination. The rows of a rectangle go to one
// kernel of the operation, which works in the widest words the processor
// has: the source shifted into place with a funnel shift over whole words,
// the partial bytes at both ends of a row masked with masks made once for
// the rectangle, no branch per pixel.
#pragma once

#include <cstdint>

namespace platform::gdi {

// One rectangle of packed rows. The span is the run of whole bytes of each
// row that the rectangle touches; its byte i takes the source bits
//   (src[i] << shift | src[i + 1] >> (8 - shift)) & 0xFF.
struct MonoJob {
  uint8_t* dst = nullptr;  // the span's first byte, in the first row
  long dstStride = 0;
  // The source byte under the span's first byte, in the first row (none
  // for an operation without a source). A source may be read one byte past
  // the last it contributes to (surfaces and row buffers have slack there).
  const uint8_t* src = nullptr;
  long srcStride = 0;
  int bytes = 0;  // of the span, at least 1
  // Bytes of the destination row after the span, which may be read and
  // written back unchanged.
  int rowTail = 0;
  int rows = 0;
  int shift = 0;  // 0..7
  // In the first row the span's first source byte lies before the source
  // row and must not be read (its bits all fall outside the rectangle); in
  // the rows after it that byte is the last of the row above, and is read.
  bool skipFirst = false;
  uint8_t leftMask = 0xFF, rightMask = 0xFF;  // the rectangle's bits in the first and last byte
  // The pattern bytes of the eight pattern rows, rotated to the span's
  // bytes; row k of the job takes pattern[(k + patternRow) & 7].
  uint8_t pattern[8] = {};
  int patternRow = 0;
  // A transparent pattern paints only where its mask has 1s (same rows).
  bool masked = false;
  uint8_t mask[8] = {};
};

using MonoKernel = void (*)(const MonoJob&);

// Runs the kernel of rop3 over the job.
void MonoRop(uint8_t rop3, const MonoJob& job);

// Whole bytes of a packed row to colour pixels, 8 a byte (bit 1 takes one,
// 0 takes zero), and back (a pixel equal to one gives 1): the middle of
// the rows of a blit between the formats. Null where the instruction set
// has nothing better than the table of MonoToColor (rop.h).
using ExpandBytes = void (*)(const uint8_t* bits, int bytes, uint32_t zero, uint32_t one,
                             uint32_t* out);
using PackBytes = void (*)(const uint32_t* pixels, int bytes, uint32_t one, uint8_t* out);
ExpandBytes ExpandBytesKernel();
PackBytes PackBytesKernel();

// The instruction sets the kernels are built for, the widest the processor
// runs being chosen at the start. Tests run every one of them.
enum class RasterIsa { Scalar, Avx2, Avx512 };
bool RasterIsaRuns(RasterIsa isa);
// Chooses the kernels (one the processor runs); gives the one before.
RasterIsa SetRasterIsa(RasterIsa isa);
RasterIsa CurrentRasterIsa();

// The kernels of each instruction set (mono_rop*.cpp); null where the
// build has none.
struct RasterKernels {
  const MonoKernel* rops;  // by operation
  ExpandBytes expand;
  PackBytes pack;
};
const RasterKernels* ScalarRasterKernels();
const RasterKernels* Avx2RasterKernels();
const RasterKernels* Avx512RasterKernels();

}  // namespace platform::gdi
