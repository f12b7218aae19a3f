#pragma once
// What a command was asked to do and what came of it, kept while it runs: the one source of
// host.exe's exit status and of its last words (command_outcome). The code that meets a
// refusal, a failure, a report or an interrupt notes it here; nothing decides the status
// anywhere else. Main thread only.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class command_record {
public:
    // The actions that the command line asks for, in order (prefs' words; none for the others),
    // and how many of them, from the first, the command performed.
    void asked(std::vector<std::string> actions) { m_actions = std::move(actions); }
    void performed(size_t count) { m_performed = count; }
    const std::vector<std::string>& actions() const { return m_actions; }
    size_t performed_count() const { return m_performed; }
    // "its actions 3 to 4 of 4 (path, wait) were not performed", of a long list only the first
    // words and how many more; empty when every action was performed.
    std::string actions_not_performed() const;

    // A usage error or a bad input file; why is said at the end. The first one counts.
    void refused(std::string why);
    // host.exe failed. why is said at the end, unless a failure said earlier had words of its
    // own; none when the failure was said already where it happened.
    void failed(std::optional<std::string> why = std::nullopt);
    // Memory ran out: said as what the command was doing (the step that it broke off).
    void ran_out_of_memory();
    // The component told the user something: a message window or a console line.
    void reported() { m_reported = true; }
    // An interrupt ended the command, or left some of its work undone.
    void interrupted() { m_interrupted = true; }

    const std::optional<std::string>& refusal() const { return m_refusal; }
    bool has_failed() const { return m_failed; }
    const std::optional<std::string>& failure() const { return m_failure; }
    bool was_reported() const { return m_reported; }
    bool was_interrupted() const { return m_interrupted; }

    // What the command is doing, while this lives: a failure without words of its own (memory that
    // ran out) is said as what it broke off. An exception that passes through a step leaves the
    // step's words behind, the innermost one's.
    class step {
    public:
        step(command_record& record, std::string doing);
        ~step();
        step(const step&) = delete;
        step& operator=(const step&) = delete;

    private:
        command_record& m_record;
        std::string m_doing;
        int m_exceptions_at_start;
    };
    // What the innermost step that an exception broke off was doing, if one did.
    const std::optional<std::string>& broken_off() const { return m_broken_off; }

private:
    std::vector<std::string> m_actions;
    size_t m_performed = 0;
    std::optional<std::string> m_refusal;
    bool m_failed = false;
    std::optional<std::string> m_failure;
    bool m_reported = false;
    bool m_interrupted = false;
    std::optional<std::string> m_broken_off;
};
