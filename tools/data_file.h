#pragma once
// Writing the data tools' output files: to a temporary file first, then renamed over the output,
// so a failure never leaves a partial file. The output's folder is made when missing.

#include <cstddef>
#include <cstdint>
#include <filesystem>

bool WriteFileAtomically(const std::filesystem::path& output, const uint8_t* bytes, std::size_t size);
