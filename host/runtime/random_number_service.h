#pragma once
// The host's random numbers: one generator for every thread, seeded differently at each start.
#include <mutex>
#include <random>

#include "sdk/genrand.h"

class random_number_service : public genrand_service {
public:
    random_number_service();
    void seed(uint32_t value) override;
    uint32_t genrand(uint32_t bound) override;

private:
    std::mutex m_lock;
    std::mt19937 m_generator;
};
