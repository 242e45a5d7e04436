#pragma once
// DejaVu Sans (fonts-dejavu-core) for the font and text benchmarks: the file's bytes, the font
// file resource the font manager reads, and a description of the font at 12 points.

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/resources/font_resource.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

// Empty when the font is not installed.
inline std::vector<uint8_t> DejaVuSansBytes()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds `bytes` as the font file "dejavusans.ttf"; false, with the benchmark skipped, when they
// do not load.
inline bool AddDejaVuSansFile(benchmark::State& state, cResourceManager& resources, const std::vector<uint8_t>& bytes)
{
    auto* file = new cFontResource();
    file->SetName(cString("dejavusans.ttf"));
    file->SetSize(uint32_t(bytes.size()));
    cFixMemoryStream stream(bytes.data(), bytes.size());
    stream.Open(StreamRead | StreamNoHeader);
    if (!file->Load(stream)) {
        state.SkipWithError("DejaVu Sans (fonts-dejavu-core) is not installed");
        return false;
    }
    resources.AddResource(file);
    return true;
}

// DejaVu Sans at 12 points with the codes `first` up to `last` (exclusive).
inline cFontDescription* DejaVuSansDescription(uint32_t first, uint32_t last)
{
    auto* description = new cFontDescription();
    description->Face = cString("DejaVuSans");
    description->Size = 12;
    description->TTFFileName = cString("dejavusans.ttf");
    description->FirstChar = first;
    description->LastChar = last;
    return description;
}
