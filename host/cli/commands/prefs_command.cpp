// host.exe prefs ACTION...: the component's preferences page in a window of the host, worked
// as a user would through its controls.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "command_arguments.h"
#include "command_record.h"
#include "console_interrupt.h"
#include "control_driver.h"
#include "event_output.h"
#include "file_messages.h"
#include "host_session.h"
#include "pfc/string_convert.h"
#include "preferences_page_controls.h"
#include "preferences_window.h"
#include "shared_test_hooks.h"
#include "text_argument.h"

namespace {

struct action {
    std::string word;
    std::string argument;
};

// Each action word and whether it takes one argument.
const std::map<std::string, bool>& action_words() {
    static const std::map<std::string, bool> words = {
        {"new", false},  {"select", true}, {"remove", false}, {"up", false},    {"down", false},
        {"label", true}, {"path", true},   {"pattern", true}, {"filter", true}, {"minimize", true},
        {"wait", true},  {"reload", true}, {"threads", true}, {"browse", true}, {"browse-cancel", false},
        {"show", false}, {"hold", false},
    };
    return words;
}

void expect_one_of(const action& a, const char* first, const char* second) {
    if (a.argument != first && a.argument != second) {
        throw usage_error("prefs: " + a.word + " takes " + first + " or " + second + ", not \"" + a.argument + "\"");
    }
}

// The row that select names.
size_t row_number(const std::string& text) {
    const count_reading row = read_count(text);
    if (!row.value) throw usage_error("prefs: select \"" + text + "\": " + row.problem);
    return *row.value;
}

// The fields whose text an action types, and which may therefore come from a file.
bool types_text(const std::string& word) {
    return word == "label" || word == "path" || word == "pattern" || word == "filter";
}

// The file of browse FILE, as the host's open-file dialog (shared.dll's uGetOpenFileName) would
// give it back: it takes only a file that exists (OFN_FILEMUSTEXIST, with OFN_PATHMUSTEXIST),
// and a folder is where the dialog goes, never what it gives back.
void check_browsed_file(const std::string& file) {
    if (file.empty()) throw usage_error("prefs: browse needs a file name");
    const std::wstring given = pfc::utf16_from_utf8(file);
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(given.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) throw usage_error("prefs: browse " + file + ": not a file name");
    full.resize(length);
    if (is_folder(full)) throw usage_error("prefs: browse " + file + " is a folder: the file dialog chooses a file");
    if (!is_folder(folder_of(full))) {
        std::string folder = pfc::utf8_from_utf16(folder_of(given));
        if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && folder[folder.size() - 2] != ':')
            folder.pop_back();
        throw usage_error("prefs: browse " + file + ": there is no folder " + folder +
                          ", and the file dialog takes only a path that exists");
    }
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw usage_error("prefs: browse " + file + ": there is no such file, and the file dialog takes only a file "
                          "that exists");
}

// All of the command line is checked, and every text file read, before the page is touched.
std::vector<action> parse_actions(const std::vector<std::string>& words) {
    if (words.empty()) throw usage_error("prefs: no action given");
    std::vector<action> actions;
    for (size_t i = 0; i < words.size(); ++i) {
        const auto found = action_words().find(words[i]);
        if (found == action_words().end()) {
            refuse_misplaced_host_option(words[i]);
            throw usage_error("prefs: unknown action \"" + words[i] + "\"");
        }
        action a{words[i], {}};
        if (found->second) {
            if (i + 1 == words.size()) throw usage_error("prefs: " + a.word + " needs an argument");
            a.argument = words[++i];
        }
        if (a.word == "minimize" || a.word == "wait" || a.word == "reload") expect_one_of(a, "on", "off");
        if (a.word == "threads") expect_one_of(a, "up", "down");
        if (a.word == "select") row_number(a.argument);
        if (types_text(a.word)) a.argument = text_argument(a.argument, "prefs: " + a.word);
        if (a.word == "browse") check_browsed_file(a.argument);
        actions.push_back(a);
    }
    // Nothing can follow the window that hold waits for: its closing ends the command (under
    // build/wine-run only an interrupt closes it, which leaves every later action undone).
    const auto first_hold = std::find_if(actions.begin(), actions.end(), [](const action& a) { return a.word == "hold"; });
    if (first_hold != actions.end() && first_hold + 1 != actions.end()) {
        const size_t next = size_t(first_hold - actions.begin()) + 1;
        throw usage_error("prefs: hold must be the last action, since the command ends when its window is closed: "
                          "action " + std::to_string(next + 1) + " of " + std::to_string(actions.size()) + " (" +
                          actions[next].word + ") follows it");
    }
    return actions;
}

void set_box(HWND box, const std::string& state) {
    if (control_driver::is_checked(box) != (state == "on")) control_driver::click(box);
}

// The page as show prints it: one item a line, or one JSON object.
void print_state(const preferences_page_controls& c, event_output& output) {
    const std::vector<std::string> rows = control_driver::row_texts(c.list);
    std::string plain = "rows: " + std::to_string(rows.size()) + "\n";
    for (size_t i = 0; i < rows.size(); ++i)
        plain += "row " + std::to_string(i) + ": " + escape_printed_text(rows[i]) + "\n";
    const int selected = control_driver::selected_row(c.list);
    plain += "selected: " + (selected < 0 ? std::string("none") : std::to_string(selected)) + "\n";
    json_object json;
    json.text("type", "page")
        .texts("rows", rows)
        .number_or_null("selected", selected < 0 ? std::nullopt : std::optional<long long>(selected));
    const std::pair<const char*, HWND> edits[] = {{"label", c.label},
                                                  {"path", c.path},
                                                  {"threads", c.thread_count},
                                                  {"pattern", c.pattern},
                                                  {"filter", c.filter}};
    for (const auto& [name, edit] : edits) {
        const std::string text = control_driver::text(edit);
        plain += std::string(name) + ":" + (text.empty() ? "" : " ") + escape_printed_text(text) + "\n";
        json.text(name, text);
    }
    const std::pair<const char*, HWND> boxes[] = {{"minimize", c.minimize}, {"wait", c.wait}, {"reload", c.reload}};
    for (const auto& [name, box] : boxes) {
        const bool checked = control_driver::is_checked(box), enabled = control_driver::is_enabled(box);
        plain += std::string(name) + ": " + (checked ? "checked" : "unchecked") + " " +
                 (enabled ? "enabled" : "disabled") + "\n";
        json.object(name, json_object().flag("checked", checked).flag("enabled", enabled));
    }
    const std::pair<const char*, HWND> buttons[] = {
        {"new", c.new_button}, {"remove", c.remove}, {"up", c.move_up}, {"down", c.move_down}, {"browse", c.browse}};
    json_object enabled_buttons;
    for (const auto& [name, button] : buttons) {
        const bool enabled = control_driver::is_enabled(button);
        plain += std::string(name) + ": " + (enabled ? "enabled" : "disabled") + "\n";
        enabled_buttons.flag(name, enabled);
    }
    json.object("buttons", enabled_buttons);
    output.print(plain, json);
}

// How long after a change made in the window while hold waits it is saved at the latest: a
// host that a signal, a crash or a closed terminal ends, which no handler sees, loses no more.
constexpr ULONGLONG hold_save_delay_ms = 500;

// A save that fails while the window is open is tried again, each new reason said once; should
// it still fail when the window is closed, the save at exit fails with it. Answers whether it saved.
bool save_while_holding(host_session& session, std::string& last_problem) {
    std::string problem;  // a warning of a file left as it was, or why the save failed
    bool saved = true;
    try {
        if (auto warning = session.save_config()) problem = std::move(*warning);
    } catch (const config_file_error& error) {
        problem = std::string("prefs hold: the changes are not saved yet, trying again: ") + error.what();
        saved = false;
    }
    if (!problem.empty() && problem != last_problem) session.runtime().output().warning(problem);
    last_problem = std::move(problem);
    return saved;
}

// Until the user closes the window (or an interrupt asks for it), with the page's keyboard
// navigation. What the actions before it did is saved first, and every change made in the window
// soon after it is made, so that nothing lives only in memory while the host waits. Said on
// standard error once saved, so that a command that seems to hang tells why.
void hold(const preferences_window& window, const std::atomic<bool>& close_asked, host_session& session) {
    std::string last_problem = session.save_config().value_or("");
    if (!last_problem.empty()) session.runtime().output().warning(last_problem);
    session.runtime().output().notice("prefs hold: waiting until the preferences window is closed");
    // A save is due at save_at: the page handled a message, which may have changed it, or the last
    // save failed.
    bool save_due = false;
    ULONGLONG save_at = 0;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            if (IsDialogMessageW(window.page(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!window.is_open() || close_asked) return;
        if (save_due && GetTickCount64() >= save_at) {
            save_due = !save_while_holding(session, last_problem);
            save_at = GetTickCount64() + hold_save_delay_ms;
        }
        const ULONGLONG now = GetTickCount64();
        const DWORD timeout = !save_due ? INFINITE : save_at > now ? static_cast<DWORD>(save_at - now) : 0;
        // The page changes only while it handles a message, sent ones included, which wake this too.
        if (MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 &&
            !save_due) {
            save_due = true;
            save_at = GetTickCount64() + hold_save_delay_ms;
        }
    }
}

void perform(const action& a, const preferences_page_controls& c, const preferences_window& window,
             const std::atomic<bool>& close_asked, host_session& session) {
    const std::string& w = a.word;
    if (w == "new") {
        control_driver::click(c.new_button);
    } else if (w == "select") {
        const size_t row = row_number(a.argument);
        const size_t rows = control_driver::row_texts(c.list).size();
        if (row >= rows) {
            const std::string has = rows == 0 ? "no rows" : rows == 1 ? "1 row" : std::to_string(rows) + " rows";
            throw usage_error("prefs: select " + a.argument + ": the page has " + has);
        }
        control_driver::select_row(c.list, static_cast<int>(row));
    } else if (w == "remove") {
        control_driver::click(c.remove);
    } else if (w == "up") {
        control_driver::click(c.move_up);
    } else if (w == "down") {
        control_driver::click(c.move_down);
    } else if (w == "label") {
        control_driver::set_text(c.label, a.argument);
    } else if (w == "path") {
        control_driver::set_text(c.path, a.argument);
    } else if (w == "pattern") {
        control_driver::set_text(c.pattern, a.argument);
    } else if (w == "filter") {
        control_driver::set_text(c.filter, a.argument);
    } else if (w == "minimize") {
        set_box(c.minimize, a.argument);
    } else if (w == "wait") {
        set_box(c.wait, a.argument);
    } else if (w == "reload") {
        set_box(c.reload, a.argument);
    } else if (w == "threads") {
        control_driver::step(c.thread_arrows, a.argument == "up");
    } else if (w == "browse" || w == "browse-cancel") {
        // the answer belongs to this click: with nothing selected no dialog opens, and it goes
        const uGetOpenFileName_answer answer(w == "browse" ? a.argument.c_str() : nullptr);
        control_driver::click(c.browse);
    } else if (w == "show") {
        print_state(c, session.runtime().output());
    } else if (w == "hold") {
        hold(window, close_asked, session);
    }
}

service_ptr_t<preferences_page> component_page() {
    service_enum_t<preferences_page> pages;
    service_ptr_t<preferences_page> page;
    if (!pages.next(page)) throw std::runtime_error("the component offers no preferences page");
    return page;
}

void run_prefs(host_session& session, command_record& record, const std::vector<std::string>& arguments) {
    const std::vector<action> actions = parse_actions(arguments);
    std::vector<std::string> words;
    words.reserve(actions.size());
    for (const action& a : actions) words.push_back(a.word);
    record.asked(std::move(words));
    const service_ptr_t<preferences_page> page = component_page();
    preferences_window window(*page, session.main_window(), true);
    const preferences_page_controls controls = find_preferences_page_controls(window.page());
    // An interrupt closes the window as its user would, on this thread between two actions, not
    // from the handler's thread in the middle of one.
    std::atomic<bool> close_asked = false;
    const console_interrupt_response response(console_interrupt_response::outcome::ordinary_end, [&](unsigned) {
        close_asked = true;
        PostMessageW(window.frame(), WM_NULL, 0, 0);  // wakes hold
    });
    size_t done = 0;
    for (; done < actions.size() && window.is_open() && !close_asked; ++done)
        perform(actions[done], controls, window, close_asked, session);
    if (close_asked && window.is_open()) SendMessageW(window.frame(), WM_CLOSE, 0, 0);
    // A hold, always the last action, that an interrupt came before counts as performed: the
    // window that it would wait for is closed.
    if (done + 1 == actions.size() && actions[done].word == "hold") ++done;
    record.performed(done);
    if (close_asked && done < actions.size()) {
        response.count_as(console_interrupt_response::outcome::interrupted);
        session.runtime().output().notice("prefs was interrupted: " + record.actions_not_performed());
    }
}

const command_registrar registrar({
    "prefs",
    "prefs ACTION...",
    "    Opens the component's preferences page in a window and works it as a user would,\n"
    "    one action after the other, then closes it; the configuration is saved at exit.\n"
    "      new | remove | up | down          click New, Remove, Move up or Move down\n"
    "      select N                          click row N (0-based) of the list\n"
    "      label|path|pattern|filter TEXT    type TEXT into that field in place of its text;\n"
    "                                        @FILE types the text of that UTF-8 file (one\n"
    "                                        line end at its end left out), @@TEXT types @TEXT\n"
    "      minimize|wait|reload on|off       tick or clear that box\n"
    "      threads up|down                   click an arrow of the thread count\n"
    "      browse FILE                       click \"...\" and choose FILE in the file dialog: a\n"
    "                                        file that exists, as the dialog takes\n"
    "      browse-cancel                     click \"...\" and cancel the file dialog\n"
    "      show                              print the page, one item a line (below)\n"
    "      hold                              save, then wait until the window is closed (says\n"
    "                                        so on standard error), saving each change made in\n"
    "                                        the window half a second after it; Ctrl+C closes it\n"
    "    hold is the last action: the command ends when its window is closed. Ctrl+C before\n"
    "    an action leaves it and the rest undone: a notice names them, exit status 130.\n"
    "    A disabled control ignores its click. An action that does not fit (unknown word,\n"
    "    missing argument, no such row, a FILE that cannot be read) changes nothing: exit\n"
    "    status 2. show prints\n"
    "    rows: N, then row I: LABEL for each, selected: I or none, label:, path:, threads:,\n"
    "    pattern: and filter: with the text shown, minimize:, wait: and reload: with\n"
    "    checked|unchecked and enabled|disabled, then new:, remove:, up:, down: and\n"
    "    browse: with enabled|disabled. A tab, carriage return or line feed in a text is\n"
    "    written as \\t, \\r or \\n.\n",
    &run_prefs,
    true,  // may change the configuration
});

}  // namespace
