/*
 * Gives tests of the preferences page their service records, a window opened over them and
 * one-line texts of both to compare. open fills the global cfg_service_properties_list first and
 * then creates the window; TearDown undoes this in reverse. Actions reach the page as window
 * messages, and for two of them page_filter stands in front of the page's window procedure and
 * swallows chosen messages until it goes out of scope.
 */
#include "page_fixture.h"

#include <cstdio>

#include "shared_test_hooks.h"
#include "test_host.h"

std::string describe(const service_properties& r) {
    char guid[40];
    // Data4 shows by its first and last byte alone, so the text takes 8+1+4+1+4+1+4 = 23
    // characters of the 40.
    std::snprintf(guid, sizeof(guid), "%08lx-%04x-%04x-%02x%02x", static_cast<unsigned long>(r.guid.Data1),
                  r.guid.Data2, r.guid.Data3, r.guid.Data4[0], r.guid.Data4[7]);
    return std::string(guid) + " label=" + r.label.c_str() + " path=" + r.path.c_str() +
           " minimize=" + std::to_string(r.minimize_window) + " wait=" + std::to_string(r.wait_process) +
           " threads=" + std::to_string(r.thread_count) + " pattern=" + r.grouping_pattern.c_str() +
           " filter=" + r.filter.c_str() + " reload=" + std::to_string(r.reload_info);
}

std::vector<std::string> describe_all() {
    std::vector<std::string> out;
    for (size_t i = 0; i < cfg_service_properties_list.get_count(); ++i) {
        out.push_back(describe(cfg_service_properties_list.get_item(i)));
    }
    return out;
}

service_properties make_service(const char* label) {
    service_properties r;
    r.label = label;
    return r;
}

// Index 1 gives label B, Data1 0x1001, path "tool_B.exe %path_group%", minimize 1, wait 1, 3
// threads and reload 0. Minimize and reload alternate in opposite phase, while wait is 1
// throughout. Counts above 26 run past Z.
std::vector<service_properties> lettered_services(size_t count) {
    std::vector<service_properties> out;
    for (size_t i = 0; i < count; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        service_properties r;
        r.guid.Data1 = static_cast<unsigned long>(0x1000 + i);
        r.label = letter;
        r.path = "tool_" + letter + ".exe %path_group%";
        r.minimize_window = static_cast<uint32_t>(i % 2);
        r.wait_process = 1;
        r.thread_count = static_cast<uint32_t>(2 + i);
        r.grouping_pattern = "%album% " + letter;
        r.filter = "genre IS " + letter;
        r.reload_info = static_cast<uint32_t>((i + 1) % 2);
        out.push_back(r);
    }
    return out;
}

// Starts the host before enumerating and takes the first page found; none at all throws rather
// than returning an empty pointer.
service_ptr_t<preferences_page> registered_page() {
    test_host::start();
    service_enum_t<preferences_page> pages;
    service_ptr_t<preferences_page> page;
    if (!pages.next(page)) throw std::runtime_error("no preferences page is registered");
    return page;
}

void page_test::TearDown() {
    close();
    cfg_service_properties_list.remove_all();
}

void page_test::open(const std::vector<service_properties>& records) {
    const service_ptr_t<preferences_page> found = registered_page();
    cfg_service_properties_list.remove_all();
    for (const service_properties& r : records) cfg_service_properties_list.add_item(r);
    m_window.emplace(*found, nullptr, false);
}

bool page_test::work_every_control_but_new() {
    for (int edit : {IDC_LABEL, IDC_PATH, IDC_GROUPING_PATTERN, IDC_FILTER}) type(edit, "typed");
    // Minimize stands twice, so that box is toggled and toggled back. Where click reports false,
    // the notification is sent directly.
    for (int box : {IDC_MINIMIZE_WINDOW, IDC_WAIT_PROCESS, IDC_RELOAD_INFO, IDC_MINIMIZE_WINDOW}) {
        if (!click(box)) command(box);
    }
    step_threads(true);
    step_threads(false);
    bool dialog_opened = false;
    {
        // The prepared answer lives for this block alone, so whether it was used is read before it
        // is destroyed.
        const uGetOpenFileName_answer answer("C:\\Tools\\enc.exe");
        command(IDC_BROWSE);
        dialog_opened = answer.answered().has_value();
    }
    // Remove goes last, so the moves are tried before a record can disappear.
    for (int button : {IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_REMOVE}) command(button);
    return dialog_opened;
}

namespace {

using message_filter = std::function<bool(UINT message, LPARAM lparam)>;

// The page's own procedure, and which of its messages it does not get, while a filter stands
// in front of it.
WNDPROC g_page_procedure = nullptr;
// Borrowed from page_filter's caller, who must keep the function alive as long as the filter
// stands.
const message_filter* g_kept_away = nullptr;

LRESULT CALLBACK filtered_page_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((*g_kept_away)(message, lparam)) return 0;
    return CallWindowProcW(g_page_procedure, window, message, wparam, lparam);
}

// One at a time: a second filter would store filtered_page_procedure as the page's own procedure,
// which would then call itself without end.
class page_filter {
public:
    page_filter(HWND page, const message_filter& kept_away) : m_page(page) {
        g_kept_away = &kept_away;
        g_page_procedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&filtered_page_procedure)));
    }
    ~page_filter() {
        SetWindowLongPtrW(m_page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_page_procedure));
        g_page_procedure = nullptr;
        g_kept_away = nullptr;
    }
    page_filter(const page_filter&) = delete;
    page_filter& operator=(const page_filter&) = delete;

private:
    HWND m_page;
};

}  // namespace

void page_test::set_text_unnoticed(int id, const std::string& text) {
    // An edit reports a change to its parent through WM_COMMAND, so dropping that message hides
    // the new text from the page.
    const message_filter commands = [](UINT message, LPARAM) { return message == WM_COMMAND; };
    const page_filter unnoticed(page(), commands);
    control_driver::set_text(control(id), text);
}

void page_test::with_selection_changes_unheard(const std::function<void()>& action) {
    const message_filter selection_changes = [](UINT message, LPARAM lparam) {
        if (message != WM_NOTIFY) return false;
        // lparam points to an NMHDR for WM_NOTIFY, hence the check before this cast.
        const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
        return header.idFrom == IDC_SERVICE_LIST && header.code == LVN_ITEMCHANGED;
    };
    const page_filter unheard(page(), selection_changes);
    action();
}

std::string page_test::shown_fields() const {
    return text(IDC_LABEL) + " | " + text(IDC_PATH) + " | " + text(IDC_THREAD_COUNT) + " | " +
           text(IDC_GROUPING_PATTERN) + " | " + text(IDC_FILTER);
}

// "x-x" means minimize and reload ticked, wait not.
std::string page_test::shown_boxes() const {
    std::string out;
    for (int id : {IDC_MINIMIZE_WINDOW, IDC_WAIT_PROCESS, IDC_RELOAD_INFO}) out += checked(id) ? 'x' : '-';
    return out;
}

std::string page_test::enabled_buttons() const {
    std::string out;
    out += enabled(IDC_REMOVE) ? 'R' : '-';
    out += enabled(IDC_MOVE_UP) ? 'U' : '-';
    out += enabled(IDC_MOVE_DOWN) ? 'D' : '-';
    return out;
}
