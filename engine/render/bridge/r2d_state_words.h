#pragma once
// The state words of 2D drawing, shared by the game-side pen and the render-side bridge, and the
// scissor rectangle of a 2D draw.
//
// State word A, from bit 0:
//   31 30    27 26 25      18 17  15 14   11 10    6 5  4 3  2 1  0
//   | - | Prim  |Sc| StencilRef |Stncl| Shader| Blend |Filt|Addr|Kind|
// DrawKind (0 clear, 1 draw), AddressMode (0 wrap, 1 clamp), FilterMode (0 point, 1 linear),
// BlendMode (0..9), ShaderMode (0 none, 1 colour only, 2 one texture, 3 two textures, 4 font,
// 5 none), StencilMode (0..4), StencilRef, ScissorEnable, PrimitiveType (Direct3D 9 numbering).
// State word B: ClearTarget bit 0, ClearStencil bit 1, Saturation bits 2..9 (0..255).
// Words C and D travel with every draw and are never read.

#include <cstdint>

struct cR2DField {
    uint32_t shift;
    uint32_t bits;

    constexpr uint32_t Mask() const { return ((1u << bits) - 1) << shift; }
    constexpr uint32_t Of(uint32_t word) const { return (word & Mask()) >> shift; }
    constexpr uint32_t With(uint32_t word, uint32_t value) const { return (word & ~Mask()) | (value << shift & Mask()); }
};

namespace r2d_state {

inline constexpr cR2DField kDrawKind{0, 2};
inline constexpr cR2DField kAddressMode{2, 2};
inline constexpr cR2DField kFilterMode{4, 2};
inline constexpr cR2DField kBlendMode{6, 5};
inline constexpr cR2DField kShaderMode{11, 4};
inline constexpr cR2DField kStencilMode{15, 3};
inline constexpr cR2DField kStencilRef{18, 8};
inline constexpr cR2DField kScissorEnable{26, 1};
inline constexpr cR2DField kPrimitiveType{27, 4};

inline constexpr cR2DField kClearTarget{0, 1};
inline constexpr cR2DField kClearStencil{1, 1};
inline constexpr cR2DField kSaturation{2, 8};

static_assert((kDrawKind.Mask() ^ kAddressMode.Mask() ^ kFilterMode.Mask() ^ kBlendMode.Mask() ^ kShaderMode.Mask() ^
               kStencilMode.Mask() ^ kStencilRef.Mask() ^ kScissorEnable.Mask() ^ kPrimitiveType.Mask()) == 0x7fffffffu,
              "the fields of word A tile bits 0 to 30 without overlap");
static_assert((kClearTarget.Mask() ^ kClearStencil.Mask() ^ kSaturation.Mask()) == 0x3ffu,
              "the fields of word B tile bits 0 to 9 without overlap");

inline constexpr uint32_t kPrimitiveLineList = 2;
inline constexpr uint32_t kPrimitiveLineStrip = 3;
inline constexpr uint32_t kPrimitiveTriangleList = 4;

}  // namespace r2d_state

// Draw, clamp, linear; saturation 255.
inline constexpr uint32_t kR2DDefaultStateA =
    r2d_state::kDrawKind.With(r2d_state::kAddressMode.With(r2d_state::kFilterMode.With(0, 1), 1), 1);
inline constexpr uint32_t kR2DDefaultStateB = r2d_state::kSaturation.With(0, 255);

struct cR2DRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const cR2DRect&) const = default;
};
