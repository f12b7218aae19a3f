// Failures cross between the executable and a DLL and are caught there by their type.
#include <gtest/gtest.h>

#include <string>

#include "module/cross_module.h"
#include "sdk/exceptions.h"

namespace {

// Handed to the DLL as callbacks, so the throw happens in the executable while the handler, if one
// matches, is in the DLL.
void throw_truncation_here() { throw exception_io_data_truncation(); }
void throw_io_error_here() { throw exception_io(); }

}  // namespace

TEST(cross_module_exception, thrown_in_dll_caught_by_base_type_in_exe) {
    try {
        cross_module_throw(cross_module_failure::io_data_truncation);
        FAIL() << "nothing thrown";
    } catch (const exception_io_data& e) {
        EXPECT_STREQ(e.what(), "Unsupported format or corrupted file");
        // The handler names only the base, so the cast checks that the object kept its full type
        // on its way out of the DLL.
        EXPECT_NE(dynamic_cast<const exception_io_data_truncation*>(&e), nullptr);
    }
}

TEST(cross_module_exception, thrown_in_dll_caught_by_its_own_family_in_exe) {
    struct row {
        cross_module_failure failure;
        const char* text;
        bool is_service_failure;
    };
    for (const row& r : {row{cross_module_failure::service_not_found, "Service not found", true},
                         row{cross_module_failure::aborted, "User abort", false}}) {
        try {
            cross_module_throw(r.failure);
            // Not FAIL, which would return from the test and leave the second row untried.
            ADD_FAILURE() << r.text << ": nothing thrown";
        } catch (const exception_io&) {
            ADD_FAILURE() << r.text << ": caught as an I/O failure";
        } catch (const pfc::exception& e) {
            EXPECT_STREQ(e.what(), r.text);
            // Checks both directions: the service failure must be recognised as its own type, and
            // the abort must not be.
            EXPECT_EQ(dynamic_cast<const exception_service_not_found*>(&e) != nullptr, r.is_service_failure) << r.text;
        }
    }
}

TEST(cross_module_exception, thrown_in_exe_caught_by_base_type_in_dll) {
    char message[128] = {};
    // True means that the DLL caught the exception by its base type; the message buffer then holds
    // the text it read from it.
    EXPECT_TRUE(cross_module_catch_io_data(throw_truncation_here, message, sizeof(message)));
    EXPECT_STREQ(message, "Unsupported format or corrupted file");
}

TEST(cross_module_exception, dll_lets_other_failures_pass_back_to_exe) {
    char message[128] = {};
    // A plain exception_io is not an exception_io_data, so the handler in the DLL does not match
    // and the exception passes through the DLL's frames back to the executable that threw it.
    EXPECT_THROW(cross_module_catch_io_data(throw_io_error_here, message, sizeof(message)), exception_io);
}
