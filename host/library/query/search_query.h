#pragma once
// The host's query syntax, compiled once and tested against any number of tracks, from any
// thread:
//   FIELD HAS text | FIELD IS text           the field contains / equals text, ignoring case
//   FIELD PRESENT | FIELD MISSING            the field has a value / has none
//   FIELD EQUAL|GREATER|LESS number          the field's leading number compared with number
//   ALL, NOT q, q AND q, q OR q, ( q )       NOT binds tightest, then AND, then OR
// Keywords ignore case. FIELD is a field name (words allowed: album artist) or a title-format
// pattern such as %codec% or $left(%date%,4). Text runs up to the next AND, OR or ")"; text in
// double quotes is taken as it is. A track whose info cannot be formatted matches nothing.
#include <memory>
#include <string_view>

#include "pfc/string.h"
#include "sdk/metadb_handle.h"

struct search_query_node;

class search_query {
public:
    // Throws exception_search_query, naming the query and what is wrong with it.
    explicit search_query(std::string_view text);
    ~search_query();
    search_query(search_query&&) noexcept;

    bool matches(const metadb_handle_ptr& track) const;
    // Texts that one thread reuses from one test to the next: no allocation per track.
    struct buffers {
        pfc::string8 value, folded;
    };
    bool matches(const metadb_handle_ptr& track, buffers& texts) const;

private:
    std::unique_ptr<const search_query_node> m_root;
};
