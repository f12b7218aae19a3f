#pragma once
// The parameters of one function call as a function reads them: texts that carry a found flag.
// The evaluator gives them and the functions take them, so neither knows the other's insides.
#include <cstddef>
#include <string_view>

#include "pfc/string.h"

class titleformat_parameters {
public:
    virtual size_t count() const = 0;
    virtual std::string_view text(size_t index) = 0;
    virtual bool found(size_t index) = 0;
    // Appends parameter index to out and answers whether a field in it was found.
    virtual bool write(size_t index, pfc::string_base& out) = 0;

protected:
    ~titleformat_parameters() = default;
};
