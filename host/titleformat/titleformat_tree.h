#pragma once
// The compiled form of a title-format pattern, shared by the parser and the evaluator.
#include <cstdint>
#include <string>
#include <vector>

enum class titleformat_node_kind : uint8_t {
    sequence,  // items one after another: the whole pattern, or one function parameter
    literal,
    field,
    section,   // [...]: writes nothing unless a field inside was found
    function,  // children: one sequence per parameter
};

// Fields that the host computes from the track's location instead of reading a column.
enum class titleformat_special_field : uint8_t {
    none,
    path,
    path_sort,
    filename,
    filename_ext,
    directoryname,
    album_artist,
    subsong,
};

enum class titleformat_builtin : uint8_t {
    unknown,
    if_,
    if2,
    if3,
    lower,
    upper,
    num,
    left,
    right,
    len,
    pad,
    pad_right,
    trim,
    add,
    sub,
    mul,
    div,
    mod,
    strcmp,
    stricmp,
    greater,
    and_,
    or_,
    not_,
};

struct titleformat_node {
    titleformat_node_kind kind = titleformat_node_kind::sequence;
    titleformat_special_field special = titleformat_special_field::none;
    titleformat_builtin builtin = titleformat_builtin::unknown;
    std::string text;  // literal text, or a field or function name as written
    std::string key;   // the name in lower case
    std::vector<titleformat_node> children;
};

titleformat_special_field titleformat_special_field_named(const std::string& key);
