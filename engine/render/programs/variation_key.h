#pragma once
// The key under which a shader variation's byte code is stored: the shader file's base name
// without ".hlsl", "_", the main function, the names of the material's variation switches whose
// bits the mask sets (switches take bits 0, 1, ... in constant order; only with a material that
// takes variations and a mask other than 0), ".bin"; lower-cased (A-Z only).

#include "engine/core/text/string.h"

#include <cstdint>

class cRIMaterial;

cString BuildVariationKey(const cString& shaderName, const cString& function, const cRIMaterial* material,
                          uint32_t mask);
