#pragma once
// Measurements taken side by side: every round runs every case once, in the order added and
// backwards in every other round, so that whatever the shared machine does at one moment falls
// on all cases alike. Add the cases that are compared next to each other: each such pair then
// runs back to back, one first in one round and the other in the next. Comparisons are made
// within a round and summarised by their median.
#include <functional>
#include <string>
#include <vector>

double median(std::vector<double> values);
// "0.93x to 1.12x"
std::string format_range(const std::vector<double>& ratios);

class interleaved_rounds {
public:
    // measure runs the case once and answers the seconds of the part that counts.
    void add(std::string name, std::function<double()> measure);
    // With warm_up, one unrecorded round first. verbose prints each measurement to stderr.
    void run(int rounds, bool verbose, bool warm_up = true);

    double median_seconds(const std::string& name) const;
    // One per recorded round.
    const std::vector<double>& seconds(const std::string& name) const { return find(name).seconds; }
    // Numerator's time divided by denominator's time in the same round, one per round.
    std::vector<double> ratios(const std::string& numerator, const std::string& denominator) const;
    double median_ratio(const std::string& numerator, const std::string& denominator) const {
        return median(ratios(numerator, denominator));
    }

private:
    struct measured_case {
        std::string name;
        std::function<double()> measure;
        std::vector<double> seconds;  // one per recorded round
    };
    const measured_case& find(const std::string& name) const;

    std::vector<measured_case> m_cases;
};
