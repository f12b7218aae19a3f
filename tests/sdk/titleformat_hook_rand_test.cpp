// $rand during a sort: its argument, its bound, and what it leaves to the caller's hook.
#include "sdk/titleformat_hook_rand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_host_api.h"

namespace {

// Answers the largest number allowed, so that the text shows the bound asked for.
class largest_genrand : public genrand_service {
public:
    void seed(uint32_t) override {}
    // The bound is recorded before the answer, so a row can check the text and also whether the
    // service was asked at all. An argument of 10 gives bounds {10} and the text "9".
    uint32_t genrand(uint32_t bound) override {
        bounds.push_back(bound);
        return bound - 1;
    }
    std::vector<uint32_t> bounds;
};

class text_out : public titleformat_text_out {
public:
    // The length may run past the text: strlen_max stops at the first zero byte or at length,
    // whichever comes first. Text is appended, so output written in several pieces is joined.
    void write(const GUID& input_type, const char* data, size_t length) override {
        EXPECT_TRUE(pfc::guid_equal(input_type, titleformat_inputtypes_generic));
        text.append(data, pfc::strlen_max(data, length));
    }
    std::string text;
};

// Owns the argument strings and hands out pointers into them, so a text from get_param is good
// only while this object lives. The index is not checked and must be below get_param_count().
class params_of : public titleformat_hook_function_params {
public:
    explicit params_of(std::vector<std::string> values) : m_values(std::move(values)) {}
    size_t get_param_count() override { return m_values.size(); }
    void get_param(size_t index, const char*& text, size_t& length) override {
        text = m_values[index].data();
        length = m_values[index].size();
    }

private:
    std::vector<std::string> m_values;
};

// A caller's hook that knows one field and one function.
class caller_hook : public titleformat_hook {
public:
    // A name it does not know returns false with out and found untouched, which lets a test tell
    // "not handled" from "handled with empty text".
    bool process_field(titleformat_text_out* out, const char* name, size_t length, bool& found) override {
        if (!pfc::stricmp_ascii_equal(name, length, "group_index")) return false;
        out->write(titleformat_inputtypes_generic, "7");
        found = true;
        return true;
    }
    // "random" begins with "rand", so a hook under test that compared only the first four letters
    // would take this call away from the caller.
    bool process_function(titleformat_text_out* out, const char* name, size_t length, titleformat_hook_function_params*,
                          bool& found) override {
        if (!pfc::stricmp_ascii_equal(name, length, "random")) return false;
        out->write(titleformat_inputtypes_generic, "caller's");
        found = true;
        return true;
    }
};

// Both flags start as false, so a true one was set by the call itself. handled is the return value
// of process_function and found is its output argument.
struct call_result {
    bool handled = false;
    bool found = false;
    std::string text;
};

// Makes one call as a host would: the output and the arguments live on this stack frame until the
// call is over, and the text is copied into the result before they go.
call_result call_function(titleformat_hook& hook, const char* name, std::vector<std::string> args) {
    call_result r;
    text_out out;
    params_of params(std::move(args));
    r.handled = hook.process_function(&out, name, std::strlen(name), &params, r.found);
    r.text = out.text;
    return r;
}

}  // namespace

TEST(titleformat_hook_rand, argument_sets_the_bound) {
    struct row {
        std::vector<std::string> args;
        std::string text;
        // An empty list means that the service must not be asked, as for an argument that reads as
        // 0.
        std::vector<uint32_t> bounds;  // asked of the host's random numbers
    };
    // Leading digits count and the rest is dropped: "12abc" gives the bound 12 and so "11", while
    // " 12" does not start with a digit and reads as 0. Values wrap at 32 bits: 4294967298 is 2^32
    // + 2, which gives the bound 2 and the text "1". Two arguments are treated like none, with the
    // bound 4294967295.
    const row rows[] = {
        {{}, "4294967294", {4294967295u}},
        {{"10"}, "9", {10}},
        {{"1"}, "0", {1}},
        {{"0"}, "0", {}},
        {{""}, "0", {}},
        {{"abc"}, "0", {}},
        {{"12abc"}, "11", {12}},
        {{" 12"}, "0", {}},
        {{"4294967295"}, "4294967294", {4294967295u}},
        {{"4294967296"}, "0", {}},  // 2^32 wraps to 0
        {{"4294967298"}, "1", {2}},
        {{"5", "6"}, "4294967294", {4294967295u}},
    };
    for (const row& r : rows) {
        test_registry registry;
        // A new service for each row starts with no bounds. The test keeps its own pointer to it,
        // because the bounds are read after the call.
        auto random = fb2k_service_new<largest_genrand>();
        registry->add(genrand_service::class_guid, random);
        sort_random_source source;
        titleformat_hook_rand hook(source, nullptr);
        const call_result result = call_function(hook, "rand", r.args);
        const std::string label = r.args.empty() ? "(none)" : r.args[0];
        EXPECT_TRUE(result.handled) << label;
        EXPECT_TRUE(result.found) << label;
        EXPECT_EQ(result.text, r.text) << label;
        EXPECT_EQ(random->bounds, r.bounds) << label;
    }
}

TEST(titleformat_hook_rand, name_ignores_case_and_other_names_go_to_the_caller) {
    test_registry registry;
    registry->add(genrand_service::class_guid, fb2k_service_new<largest_genrand>());
    sort_random_source source;
    caller_hook caller;
    titleformat_hook_rand chained(source, &caller);
    titleformat_hook_rand alone(source, nullptr);
    struct row {
        titleformat_hook_rand* hook;
        const char* name;
        bool handled;
        std::string text;
    };
    // The argument is "3" throughout, so a handled $rand shows "2", one below the bound. "ran" is
    // known to neither hook, and "random" is answered only where there is a caller's hook to pass
    // it to.
    for (const row& r :
         {row{&chained, "RAND", true, "2"}, row{&chained, "Rand", true, "2"}, row{&chained, "random", true, "caller's"},
          row{&alone, "random", false, ""}, row{&chained, "ran", false, ""}, row{&alone, "rand", true, "2"}}) {
        const call_result result = call_function(*r.hook, r.name, {"3"});
        EXPECT_EQ(result.handled, r.handled) << r.name;
        EXPECT_EQ(result.text, r.text) << r.name;
    }
}

TEST(titleformat_hook_rand, fields_go_to_the_caller) {
    sort_random_source source;
    caller_hook caller;
    titleformat_hook_rand chained(source, &caller);
    titleformat_hook_rand alone(source, nullptr);
    // "rand" is a function name, not a field, so asking for it as a field must fail even on the
    // hook that provides the function. No service is registered in this test, so fields must work
    // without one.
    for (const char* name : {"group_index", "rand", "artist"}) {
        for (titleformat_hook_rand* hook : {&chained, &alone}) {
            text_out out;
            bool found = false;
            const bool handled = hook->process_field(&out, name, std::strlen(name), found);
            const bool expected = hook == &chained && std::string(name) == "group_index";
            EXPECT_EQ(handled, expected) << name;
            EXPECT_EQ(out.text, expected ? "7" : "") << name;
        }
    }
}

TEST(titleformat_hook_rand, random_numbers_are_needed_only_when_used) {
    test_registry registry;  // no random-number service
    sort_random_source source;
    titleformat_hook_rand hook(source, nullptr);
    // An argument of 0 is answered without a random number, so neither this call nor the making of
    // the source and the hook may look for the service.
    EXPECT_EQ(call_function(hook, "rand", {"0"}).text, "0");
    text_out out;
    params_of params({"5"});
    bool found = false;
    // The bound 5 needs a number, and the failed lookup has to leave process_function as an
    // exception rather than as a false result.
    EXPECT_THROW(hook.process_function(&out, "rand", 4, &params, found), exception_service_not_found);
}
