/*
 * Answers the title formatting function "rand" with a random number and passes every other
 * function, and all fields, to the chained hook if there is one. The numbers come from a
 * genrand_service that is looked up at the first draw and then kept, under a lock that also covers
 * the draw.
 */
#include "sdk/titleformat_hook_rand.h"

#include <charconv>

namespace {

// Leading decimal digits, wrapping at 2^32 as the pattern's author would get from a 32-bit
// reader; no digits read as 0.
uint32_t leading_number(const char* text, size_t length) {
    // Stops at the first other character: "12ab" reads as 12, and "4294967297" wraps to 1.
    uint32_t value = 0;
    for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return value;
}

}  // namespace

uint32_t sort_random_source::below(uint32_t bound) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_looked_up) {
        // Set before the lookup, so one that throws is not repeated: later calls find m_service
        // empty and throw below.
        m_looked_up = true;
        m_service = standard_api_create_t<genrand_service>();
    }
    if (!m_service) throw exception_service_not_found();
    return m_service->genrand(bound);
}

bool titleformat_hook_rand::process_field(titleformat_text_out* out, const char* name, size_t name_length,
                                          bool& found) {
    return m_chained && m_chained->process_field(out, name, name_length, found);
}

bool titleformat_hook_rand::process_function(titleformat_text_out* out, const char* name, size_t name_length,
                                             titleformat_hook_function_params* params, bool& found) {
    if (!pfc::stricmp_ascii_equal(name, name_length, "rand"))
        return m_chained && m_chained->process_function(out, name, name_length, params, found);

    uint32_t value;
    if (params->get_param_count() == 1) {
        const char* text;
        size_t length;
        params->get_param(0, text, length);
        const uint32_t bound = leading_number(text, length);
        // A bound of 0, also from text without leading digits, gives 0 without a draw.
        value = bound ? m_random.below(bound) : 0;
    } else {
        value = m_random.below(0xFFFFFFFFu);
    }
    // Ample room: a 32-bit value has at most 10 digits.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof(digits), value);
    out->write(titleformat_inputtypes_generic, digits, static_cast<size_t>(written.ptr - digits));
    found = true;
    return true;
}
