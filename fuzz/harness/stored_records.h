/*
 * Helpers to tell whether records survive being written and read: one compares two lists, one
 * looks for NULs inside their strings, and one supplies a record that shows up if a read leaves
 * old content behind.
 */
#pragma once
// What the storage targets check of a service list that they read.
#include <cstring>

#include "config/service_list.h"
#include "sdk/guid.h"

inline bool same_text(const pfc::string8& a, const pfc::string8& b) { return a.view() == b.view(); }

// Order counts. A field added to service_properties must be compared here too, or its loss would
// go unnoticed.
inline bool same_records(const service_list& a, const service_list& b) {
    if (a.get_count() != b.get_count()) return false;
    for (size_t i = 0; i < a.get_count(); ++i) {
        const service_properties& x = a.get_item(i);
        const service_properties& y = b.get_item(i);
        if (!pfc::guid_equal(x.guid, y.guid) || !same_text(x.label, y.label) || !same_text(x.path, y.path) ||
            x.minimize_window != y.minimize_window || x.wait_process != y.wait_process ||
            x.thread_count != y.thread_count || !same_text(x.grouping_pattern, y.grouping_pattern) ||
            !same_text(x.filter, y.filter) || x.reload_info != y.reload_info)
            return false;
    }
    return true;
}

// strlen stops at the first NUL while get_length counts the stored bytes: the text a, NUL, b gives
// 1 against 3.
inline bool holds_no_nul(const pfc::string8& text) { return std::strlen(text.get_ptr()) == text.get_length(); }

inline bool strings_hold_no_nul(const service_list& list) {
    for (size_t i = 0; i < list.get_count(); ++i) {
        const service_properties& r = list.get_item(i);
        if (!holds_no_nul(r.label) || !holds_no_nul(r.path) || !holds_no_nul(r.grouping_pattern) ||
            !holds_no_nul(r.filter))
            return false;
    }
    return true;
}

// A record that no stored value holds by chance, left in a list before it reads.
inline service_properties stale_record() {
    // The fields not set here keep what service_properties gives them; the five that are set give
    // a leftover away.
    service_properties r;
    r.guid = {0x57a1e000, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    r.label = "stale";
    r.path = "stale.exe %path_group%";
    r.thread_count = 99;
    r.reload_info = 5;
    return r;
}
