/*
 * Compiles a pattern into out, taking null as empty, and reports its validity.
 */
#include "titleformat_compiler_service.h"

#include "titleformat_script.h"

bool titleformat_compiler_service::compile(titleformat_object::ptr& out, const char* pattern) {
    out = compile_titleformat(pattern ? pattern : "");
    return out.is_valid();
}
