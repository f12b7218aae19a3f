#pragma once
// The host's own title-format functions, known to the parser by name and to the evaluator by
// number; they read their parameters through titleformat_parameters alone.
#include <string>

#include "pfc/string.h"
#include "titleformat_parameters.h"
#include "titleformat_tree.h"

titleformat_builtin titleformat_builtin_named(const std::string& key);

// False (and nothing written) for an unknown function or a call with the wrong number of
// parameters.
bool titleformat_call_builtin(titleformat_builtin which, titleformat_parameters& params, pfc::string_base& out,
                              bool& found);
