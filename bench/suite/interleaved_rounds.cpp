/*
 * Keeps a list of named timing callbacks, runs them in alternating order and turns the recorded
 * seconds into medians and per-round ratios. Cases are added first; run then appends one value per
 * recorded round to each, and the lookups by name read those values. Before a run the lists are
 * empty and a median is 0; a further run adds to the earlier values.
 */
#include "interleaved_rounds.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // Of 1, 2, 4, 9 the middle is 2, so the two values around the centre give (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string format_range(const std::vector<double>& ratios) {
    if (ratios.empty()) return "-";
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof(text), "%.2fx to %.2fx", *low, *high);
    return text;
}

void interleaved_rounds::add(std::string name, std::function<double()> measure) {
    m_cases.push_back({std::move(name), std::move(measure), {}});
}

void interleaved_rounds::run(int rounds, bool verbose, bool warm_up) {
    const size_t count = m_cases.size();
    for (int round = warm_up ? -1 : 0; round < rounds; ++round) {
        // The warm-up is round -1 and goes forwards; round 1 takes three cases as 2, 1, 0.
        const bool reversed = round >= 0 && round % 2 == 1;
        for (size_t step = 0; step < count; ++step) {
            measured_case& current = m_cases[reversed ? count - 1 - step : step];
            const double seconds = current.measure();
            if (round >= 0) current.seconds.push_back(seconds);
            if (verbose)
                std::fprintf(stderr, "round %d%s: %s: %.1f ms\n", round + 1, round < 0 ? " (warm-up)" : "",
                             current.name.c_str(), seconds * 1e3);
        }
    }
}

const interleaved_rounds::measured_case& interleaved_rounds::find(const std::string& name) const {
    for (const measured_case& current : m_cases)
        if (current.name == name) return current;
    throw std::invalid_argument("no case named " + name);
}

double interleaved_rounds::median_seconds(const std::string& name) const { return median(find(name).seconds); }

std::vector<double> interleaved_rounds::ratios(const std::string& numerator, const std::string& denominator) const {
    const auto& top = find(numerator).seconds;
    const auto& bottom = find(denominator).seconds;
    std::vector<double> out;
    // Index i means the same round in both lists when both cases were there from the first run.
    for (size_t i = 0; i < top.size() && i < bottom.size(); ++i) out.push_back(top[i] / bottom[i]);
    return out;
}
