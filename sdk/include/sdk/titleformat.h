#pragma once
// Title formatting: patterns such as "%album artist%|%date%|%album%", compiled once by the
// host and evaluated per track. A hook sees every field and function name before the host.
#include "pfc/string.h"
#include "sdk/service.h"

// GUID the component passes with text it writes for a field.
inline constexpr GUID titleformat_inputtypes_generic = {
    0x673aa1cd, 0xa7a8, 0x40c8, {0xbf, 0x9b, 0x34, 0x37, 0x99, 0x29, 0x16, 0x3b}};

class titleformat_text_out {
public:
    virtual void write(const GUID& input_type, const char* data, size_t length = pfc::infinite_size) = 0;

protected:
    titleformat_text_out() = default;
    ~titleformat_text_out() = default;
};

// What a caller of format_title passes to see the text of fields and hooks. The host passes
// through it every piece of text that a field or a hook writes: each write whole, with the
// input type that the writer gave, wherever it stands (in a function's parameters too, before
// the function sees it). The pattern's own text, the "?" of a missing field and what functions
// make of their parameters do not pass through it. write() appends to out what stands for data.
class titleformat_text_filter {
public:
    virtual void write(const GUID& input_type, pfc::string_receiver& out, const char* data, size_t length) = 0;

protected:
    titleformat_text_filter() = default;
    ~titleformat_text_filter() = default;
};

class titleformat_hook_function_params {
public:
    virtual size_t get_param_count() = 0;
    // The evaluated text of parameter index (not zero-terminated).
    virtual void get_param(size_t index, const char*& text, size_t& length) = 0;

protected:
    titleformat_hook_function_params() = default;
    ~titleformat_hook_function_params() = default;
};

class titleformat_hook {
public:
    // Answer true when the name is handled; found tells whether it has a value.
    virtual bool process_field(titleformat_text_out* out, const char* name, size_t name_length, bool& found) = 0;
    virtual bool process_function(titleformat_text_out* out, const char* name, size_t name_length,
                                  titleformat_hook_function_params* params, bool& found) = 0;

protected:
    titleformat_hook() = default;
    ~titleformat_hook() = default;
};

// A compiled pattern. Evaluate it through metadb_handle::format_title, or with run() for a
// pattern that needs no track.
class titleformat_object : public service_base {
    FB2K_SERVICE_ENTRYPOINT(titleformat_object, {0x181ebe26, 0xf58b, 0x4354, {0x92, 0xca, 0x7a, 0xdf, 0xe0, 0x29, 0xbc, 0xdb}})
    virtual void run(titleformat_hook* hook, pfc::string_base& out, titleformat_text_filter* filter) = 0;
};

class titleformat_compiler : public service_base {
    FB2K_SERVICE_ENTRYPOINT(titleformat_compiler, {0x26b98ccd, 0xc3a1, 0x4388, {0xbe, 0x78, 0x89, 0x69, 0x59, 0xad, 0xb5, 0xdb}})
    // False when the pattern does not compile; out is then empty.
    virtual bool compile(titleformat_object::ptr& out, const char* pattern) = 0;
};
