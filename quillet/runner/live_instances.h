#pragma once
// Counts the living objects of a class, so that tests can see that a run or a menu left none
// behind. Only the tests' build of the component counts: a class names its count with
// COUNTED_FOR_TESTS(itself) at the end of its bases, which in quillet.dll adds no base at all.
#ifdef VELMARIN_TEST_SEAMS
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

#define COUNTED_FOR_TESTS(T) , public live_instances<T>
#else
#define COUNTED_FOR_TESTS(T)
#endif
