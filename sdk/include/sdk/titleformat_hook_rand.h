#pragma once
// The hook of a sort by pattern: offers $rand and hands every other name to the caller's hook.
// One hook per thread; the random source is shared by the whole sort.
#include <mutex>

#include "sdk/genrand.h"
#include "sdk/titleformat.h"

// The host's random numbers, looked up at the first use and then kept for one sort.
class sort_random_source {
public:
    uint32_t below(uint32_t bound);

private:
    std::mutex m_lock;
    bool m_looked_up = false;
    genrand_service::ptr m_service;
};

class titleformat_hook_rand final : public titleformat_hook {
public:
    titleformat_hook_rand(sort_random_source& random, titleformat_hook* chained)
        : m_random(random), m_chained(chained) {}

    bool process_field(titleformat_text_out* out, const char* name, size_t name_length, bool& found) override;
    // $rand(N): 0 to N-1 (0 when N is 0); with any other argument count: below 4294967295.
    bool process_function(titleformat_text_out* out, const char* name, size_t name_length,
                          titleformat_hook_function_params* params, bool& found) override;

private:
    sort_random_source& m_random;
    titleformat_hook* m_chained;
};
