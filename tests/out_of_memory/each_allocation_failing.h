#pragma once
// The loop of the out-of-memory tests: an operation is run again and again, with its first
// request for memory refused, then its second, its third, … until one pass meets no refusal
// because the operation needs fewer requests than that. Each pass is checked on its own.
#include <cstdint>
#include <functional>
#include <string>

enum class ending { completed, out_of_memory, other_failure };

struct failing_pass {
    uint64_t nth = 0;  // the request that was refused
    bool hit = false;  // whether the operation made that many requests
    ending end = ending::completed;
    std::string what;  // the failure's text
};

struct failing_campaign {
    uint64_t refused = 0;        // passes in which a request was refused
    uint64_t out_of_memory = 0;  // of those, passes that ended in std::bad_alloc
};

// prepare runs before every pass, unarmed; check runs after it, unarmed. Stops (and fails the
// test) when the operation still hits the refusal after limit passes.
failing_campaign fail_each_allocation_in_turn(const std::function<void()>& prepare,
                                              const std::function<void()>& operation,
                                              const std::function<void(const failing_pass&)>& check,
                                              uint64_t limit = 20000);

// A failure that reached the host during a run, as the host reports it: the job's run
// operation must never throw; its completion and the reload callback leave an out-of-memory
// failure uncaught; the host reports its own failures to start the job's thread and to read
// the tracks' info that the reload asked for.
bool passes_to_the_host(const std::string& failure);
