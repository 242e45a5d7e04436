/*
 * Registers the two matrix property classes and builds a column's display text. The text is three
 * floats in fixed point at the precision attribute, which defaults to 2 digits.
 */
#include "engine/core/reflection/property_matrix.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMat4x3);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMat4x4);

namespace {

constexpr int32_t kDefaultDisplayPrecision = 2;

}  // namespace

cStringW cPropertyMatrix::ToDisplayString(const cObject* owner, int32_t index) const
{
    cStringW text;
    float3 column;
    if (GetPart(owner, index, column)) {
        FloatsToTextDigits(Attributes().GetValue(kPropAttrPrecision, kDefaultDisplayPrecision), text, 3, &column.x);
    }
    return text;
}
