/*
 * Collects what happens to a command and words its undone actions. The first refusal and the first
 * failure with words are kept, and steps leave behind what an exception broke off.
 */
#include "command_record.h"

#include <exception>

#include "count_text.h"

std::string command_record::actions_not_performed() const {
    if (m_performed >= m_actions.size()) return {};
    const std::string total =
        " of " + grouped_digits(m_actions.size()) + " (" + listed_in_short(m_actions, m_performed) + ")";
    // With 3 of 4 performed: "its action 4 of 4 (...) was not performed".
    if (m_performed + 1 == m_actions.size())
        return "its action " + grouped_digits(m_performed + 1) + total + " was not performed";
    return "its actions " + grouped_digits(m_performed + 1) + " to " + grouped_digits(m_actions.size()) + total +
           " were not performed";
}

void command_record::refused(std::string why) {
    if (!m_refusal) m_refusal = std::move(why);
}

void command_record::failed(std::optional<std::string> why) {
    m_failed = true;
    // A failure without words leaves this empty, so a later one can still supply them.
    if (!m_failure) m_failure = std::move(why);
}

void command_record::ran_out_of_memory() {
    failed(m_broken_off ? "out of memory while " + *m_broken_off : "out of memory");
}

command_record::step::step(command_record& record, std::string doing)
    : m_record(record), m_doing(std::move(doing)), m_exceptions_at_start(std::uncaught_exceptions()) {
    // Words left by an exception that was caught and dealt with belong to no failure.
    m_record.m_broken_off.reset();
}

command_record::step::~step() {
    // A higher count than at the start means that an exception is unwinding this step. Inner steps
    // end first, so their words stand.
    if (std::uncaught_exceptions() > m_exceptions_at_start && !m_record.m_broken_off)
        m_record.m_broken_off = std::move(m_doing);
}
