#pragma once
// Counts the living objects of a class, so that tests can see that a run or a menu left none
// behind.
#include <atomic>

template <class T>
class live_instances {
public:
    static int alive() noexcept { return s_alive.load(); }

protected:
    live_instances() noexcept { ++s_alive; }
    live_instances(const live_instances&) noexcept { ++s_alive; }
    live_instances& operator=(const live_instances&) noexcept = default;
    ~live_instances() { --s_alive; }

private:
    static inline std::atomic<int> s_alive{0};
};
