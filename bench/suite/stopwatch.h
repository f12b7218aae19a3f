/*
 * Construction records the start and seconds() reads the counter afresh, so one object can be read
 * repeatedly; a new measurement needs a new object.
 */
#pragma once
// Elapsed wall-clock time from the performance counter.
#include <windows.h>

class stopwatch {
public:
    stopwatch() { QueryPerformanceCounter(&m_start); }
    double seconds() const {
        LARGE_INTEGER now, frequency;
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_start;
};
