#include "random_number_service.h"

#include <windows.h>

namespace {

uint32_t start_seed() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    std::random_device device;
    return device() ^ static_cast<uint32_t>(now.QuadPart) ^ static_cast<uint32_t>(now.QuadPart >> 32) ^
           (GetCurrentProcessId() << 16);
}

}  // namespace

random_number_service::random_number_service() : m_generator(start_seed()) {}

void random_number_service::seed(uint32_t value) {
    std::lock_guard lock(m_lock);
    m_generator.seed(value);
}

uint32_t random_number_service::genrand(uint32_t bound) {
    if (bound <= 1) return 0;
    std::uniform_int_distribution<uint32_t> numbers(0, bound - 1);
    std::lock_guard lock(m_lock);
    return numbers(m_generator);
}
