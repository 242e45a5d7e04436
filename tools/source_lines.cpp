/*
 * Reads a source file line by line, skipping blank and '#' lines, and passes each line's first
 * word and remaining words to a callback, stopping at its first refusal.
 */
#include "tools/source_lines.h"

#include <cstdio>
#include <fstream>

bool ReadSourceLines(const char* sourceName, int& line,
                     const std::function<bool(const std::string& kind, std::istringstream& words)>& item)
{
    std::ifstream source(sourceName);
    if (!source) {
        std::fprintf(stderr, "%s: cannot be read\n", sourceName);
        return false;
    }
    std::string text;
    for (line = 1; std::getline(source, text); ++line) {
        std::istringstream words(text);
        std::string kind;
        // The extraction fails on whitespace-only lines, so kind[0] is only read from a non-empty
        // word.
        if (!(words >> kind) || kind[0] == '#')
            continue;
        if (!item(kind, words))
            return false;
    }
    return true;
}
