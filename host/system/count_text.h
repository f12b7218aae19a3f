#pragma once
// A count as a message shows it to a person: 10,000,000 tracks, not 10000000.
#include <cstdint>
#include <string>
#include <vector>

// The digits in groups of three: "10,000,000".
std::string grouped_digits(uint64_t count);

// The count and the word for what it counts: "1 track", "10,000,000 tracks".
std::string counted(uint64_t count, const char* one, const char* more);

// words from first on, joined by ", "; of a long list only the first few, then how many more:
// "new, up, new, up, new and 2,995 more".
std::string listed_in_short(const std::vector<std::string>& words, size_t first = 0);
