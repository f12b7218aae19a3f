#pragma once
// The host's title-format compiler service.
#include "sdk/titleformat.h"

class titleformat_compiler_service : public titleformat_compiler {
public:
    bool compile(titleformat_object::ptr& out, const char* pattern) override;
};
