#pragma once
// Evaluation of a compiled pattern for one track. An evaluator lives for one evaluation on the
// stack of the thread that formats; its parameter buffers are reused by every function call
// at the same nesting depth, so text is not allocated piece by piece.
#include <memory>
#include <string_view>
#include <vector>

#include "titleformat_parameters.h"
#include "titleformat_script.h"
#include "titleformat_tree.h"

struct titleformat_parameter_buffers;

class titleformat_evaluator {
public:
    titleformat_evaluator(const titleformat_track* track, titleformat_hook* hook, titleformat_text_filter* filter);
    ~titleformat_evaluator();
    titleformat_evaluator(const titleformat_evaluator&) = delete;
    titleformat_evaluator& operator=(const titleformat_evaluator&) = delete;

    // Appends the items' text to out; answers whether a field among them was found.
    bool sequence(const std::vector<titleformat_node>& items, pfc::string_base& out);

    // One function call. The hook and the built-in functions read the same parameters, each
    // evaluated once, when first asked for.
    class call final : public titleformat_hook_function_params, public titleformat_parameters {
    public:
        call(titleformat_evaluator& owner, const titleformat_node& function);
        ~call();
        call(const call&) = delete;
        call& operator=(const call&) = delete;

        size_t get_param_count() override { return m_function.children.size(); }
        void get_param(size_t index, const char*& text, size_t& length) override;

        size_t count() const override { return m_function.children.size(); }
        std::string_view text(size_t index) override;
        bool found(size_t index) override;
        // One not yet evaluated is evaluated straight into out.
        bool write(size_t index, pfc::string_base& out) override;

    private:
        void evaluate(size_t index);

        titleformat_evaluator& m_owner;
        const titleformat_node& m_function;
        titleformat_parameter_buffers& m_buffers;
    };

private:
    bool item(const titleformat_node& node, pfc::string_base& out);
    bool field(const titleformat_node& node, pfc::string_base& out);
    bool track_field(const titleformat_node& node, std::string_view& value);
    bool write_path_sort(pfc::string_base& out);
    bool function(const titleformat_node& node, pfc::string_base& out);
    void write_field_text(pfc::string_base& out, std::string_view text);

    const titleformat_track* m_track;
    titleformat_hook* m_hook;
    titleformat_text_filter* m_filter;
    std::vector<std::unique_ptr<titleformat_parameter_buffers>> m_levels;  // by nesting depth
    size_t m_depth = 0;
    pfc::string8 m_scratch;  // computed field values
};
