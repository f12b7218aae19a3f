#include "ui/preferences_page_quillet.h"

#include <commctrl.h>

#include <string>

#include "component/display_name.h"
#include "config/cfg_service_list.h"
#include "config/thread_count_in_effect.h"
#include "pfc/string_convert.h"
#include "sdk/core_api.h"
#include "sdk/guid.h"
#include "shared.h"
#include "ui/resource.h"

namespace {

constexpr GUID page_guid = {0x7e1fefe2, 0xfedb, 0x4ac3, {0xa9, 0x7b, 0xc0, 0x97, 0x99, 0xc4, 0x71, 0x44}};

// Which service the fields show and edit, or -1. One value for the whole component, whatever
// window of the page is open: the page never has more than one window in the host.
int selected_index = -1;

service_list& services() { return cfg_service_properties_list; }

// A record only while the index is inside the list: the index follows the list view's
// notifications, whose order the page does not control, so every use checks it again.
service_properties* record_at(int index) {
    if (index < 0 || static_cast<size_t>(index) >= services().get_count()) return nullptr;
    return &services().get_item_ref(static_cast<size_t>(index));
}
service_properties* selected_record() { return record_at(selected_index); }
bool is_selected() { return selected_record() != nullptr; }

HWND list_control(HWND page) { return GetDlgItem(page, IDC_SERVICE_LIST); }
int row_count(HWND page) { return static_cast<int>(SendMessageW(list_control(page), LVM_GETITEMCOUNT, 0, 0)); }

// The rows take their text ready made: converting it needs memory, so it is done before the
// list changes, and a failure there leaves list and rows as they were.
int insert_row(HWND page, int index, std::wstring wide) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.iSubItem = 0;
    // LVITEMW takes a writable pointer, which is why the string is passed by value. The list view
    // copies the text during the call.
    item.pszText = wide.data();
    item.lParam = 0;
    return static_cast<int>(SendMessageW(list_control(page), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void set_row_text(HWND page, int index, std::wstring wide) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.iSubItem = 0;
    item.pszText = wide.data();
    SendMessageW(list_control(page), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Every state change notifies the page, which then loads the row like a user's selection.
void select_only_row(HWND page, int index) {
    HWND list = list_control(page);
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, index);
    const int count = row_count(page);
    // Clearing the other rows leaves exactly one selected. Going from row 0 to row 2, row 0 is
    // cleared first, so selected_index is -1 for a moment; callers that need the old index copy it
    // beforehand.
    for (int row = 0; row < count; ++row) {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = row == index ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, LVM_ENSUREVISIBLE, index, FALSE);
}

void set_edit_text(HWND page, int id, const char* text) { uSendDlgItemMessageText(page, id, WM_SETTEXT, 0, text); }

pfc::string8 edit_text(HWND page, int id) {
    pfc::string8 text;
    uGetDlgItemText(page, id, text);
    return text;
}

void set_check(HWND page, int id, uint32_t flag) { CheckDlgButton(page, id, flag != 0 ? BST_CHECKED : BST_UNCHECKED); }
uint32_t check_state(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; }
void enable(HWND page, int id, bool enabled) { EnableWindow(GetDlgItem(page, id), enabled ? TRUE : FALSE); }

void disable_reload_info(HWND page, service_properties& record) {
    // on_done() reloads only when wait_process is set as well, so record and box are cleared
    // together and the box cannot be ticked again until waiting is on.
    record.reload_info = 0;
    set_check(page, IDC_RELOAD_INFO, 0);
    enable(page, IDC_RELOAD_INFO, false);
}

void set_thread_position(HWND page, uint32_t thread_count) {
    SendDlgItemMessageW(page, IDC_THREAD_COUNT_SPIN, UDM_SETPOS, 0,
                        MAKELPARAM(thread_count_in_effect(thread_count), 0));
}

// Each edit's change notification writes its text back into the same field of the selected
// record, which leaves it as it was; with nothing selected it stores nothing.
void load_fields(HWND page, const service_properties& record) {
    set_edit_text(page, IDC_LABEL, record.label);
    set_edit_text(page, IDC_PATH, record.path);
    // CheckDlgButton sends no BN_CLICKED, so filling the boxes does not run their click handlers.
    set_check(page, IDC_MINIMIZE_WINDOW, record.minimize_window);
    set_check(page, IDC_WAIT_PROCESS, record.wait_process);
    set_thread_position(page, record.thread_count);
    set_edit_text(page, IDC_GROUPING_PATTERN, record.grouping_pattern);
    set_edit_text(page, IDC_FILTER, record.filter);
    set_check(page, IDC_RELOAD_INFO, record.reload_info);
}

void show_defaults(HWND page) {
    // selected_index must be -1 by now, or the edits' notifications would write these defaults
    // into a stored service.
    load_fields(page, service_properties{});
    enable(page, IDC_RELOAD_INFO, false);
}

void show_selected(HWND page, service_properties& record) {
    load_fields(page, record);
    if (record.wait_process != 0) {
        enable(page, IDC_RELOAD_INFO, true);
    } else {
        disable_reload_info(page, record);
    }
    enable(page, IDC_REMOVE, true);
}

// The fields and buttons for selected_index as it stands.
void show_selection(HWND page) {
    if (service_properties* record = selected_record()) {
        show_selected(page, *record);
    } else {
        show_defaults(page);
    }
    const int count = static_cast<int>(services().get_count());
    const bool movable = is_selected() && count >= 2;
    enable(page, IDC_MOVE_UP, movable && selected_index != 0);
    enable(page, IDC_MOVE_DOWN, movable && selected_index != count - 1);
}

void on_selection_changed(HWND page) {
    selected_index =
        static_cast<int>(SendMessageW(list_control(page), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    show_selection(page);
}

void on_thread_step(HWND page, int delta) {
    service_properties* record = selected_record();
    if (record == nullptr) return;
    int position = LOWORD(SendDlgItemMessageW(page, IDC_THREAD_COUNT_SPIN, UDM_GETPOS, 0, 0));
    if (delta > 0) {
        if (position < int(most_threads)) ++position;
    } else {
        if (position > 0) --position;
    }
    record->thread_count = static_cast<uint32_t>(position);
}

void on_init(HWND page) {
    selected_index = -1;
    SendDlgItemMessageW(page, IDC_THREAD_COUNT_SPIN, UDM_SETRANGE32, 0, most_threads);

    HWND list = list_control(page);
    const LRESULT extended = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended | LVS_EX_FULLROWSELECT);

    RECT width = {0, 0, 245, 0};
    MapDialogRect(GetParent(list), &width);
    wchar_t header[] = L"Services";
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = width.right;
    column.pszText = header;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));

    for (size_t i = 0; i < services().get_count(); ++i)
        insert_row(page, static_cast<int>(i), pfc::utf16_from_utf8(services().get_item(i).label.view()));

    enable(page, IDC_REMOVE, false);
    enable(page, IDC_MOVE_UP, false);
    enable(page, IDC_MOVE_DOWN, false);
}

void on_new(HWND page) {
    const service_properties made = make_new_service();
    std::wstring row = pfc::utf16_from_utf8(made.label.view());
    services().add_item(made);
    const int index = static_cast<int>(services().get_count()) - 1;
    insert_row(page, index, std::move(row));
    // The notification this causes loads the fields from the record, so the record has to be in
    // the list already.
    select_only_row(page, index);
}

void on_remove(HWND page) {
    if (!is_selected()) return;
    const int index = selected_index;
    SendMessageW(list_control(page), LVM_DELETEITEM, index, 0);
    // Wine's list view reports the deleted row's lost selection; nothing promises that every
    // version of the common controls does, and an index left behind would outlive its record. So
    // the page lets go of the selection itself before the record goes; where the report came, it
    // has done so already.
    if (selected_index != -1) {
        selected_index = -1;
        show_selection(page);
    }
    services().remove_by_idx(static_cast<size_t>(index));
    const int count = static_cast<int>(services().get_count());
    if (count > 0) {
        select_only_row(page, index < count ? index : index - 1);
    } else {
        enable(page, IDC_REMOVE, false);
    }
}

// target must be a valid position, which both callers check. The rows carry nothing but their
// text, so exchanging the two texts is enough to follow the swap in the list.
void move_selected(HWND page, int target) {
    const int index = selected_index;
    std::wstring moved = pfc::utf16_from_utf8(services().get_item(static_cast<size_t>(index)).label.view());
    std::wstring displaced = pfc::utf16_from_utf8(services().get_item(static_cast<size_t>(target)).label.view());
    services().swap_items(static_cast<size_t>(index), static_cast<size_t>(target));
    set_row_text(page, index, std::move(displaced));
    set_row_text(page, target, std::move(moved));
    select_only_row(page, target);
}

void on_move_up(HWND page) {
    if (is_selected() && selected_index > 0) move_selected(page, selected_index - 1);
}

void on_move_down(HWND page) {
    const int count = static_cast<int>(services().get_count());
    if (is_selected() && count >= 2 && selected_index != count - 1) move_selected(page, selected_index + 1);
}

bool same_fields(const service_properties& a, const service_properties& b) {
    return pfc::guid_equal(a.guid, b.guid) && a.label == b.label && a.path == b.path &&
           a.minimize_window == b.minimize_window && a.wait_process == b.wait_process &&
           a.thread_count == b.thread_count && a.grouping_pattern == b.grouping_pattern && a.filter == b.filter &&
           a.reload_info == b.reload_info;
}

// The record that was at index, found again after a message loop in which the list may have
// changed: the one that still holds all that it held, GUID and every field, since GUIDs repeat
// (a service made when no GUID could be had, a stored list that holds one twice). Of twins alike
// in every field, the one still at index. None when it has gone or changed meanwhile.
service_properties* record_found_again(const service_properties& was, int index) {
    service_properties* at_index = record_at(index);
    if (at_index != nullptr && same_fields(*at_index, was)) return at_index;
    for (size_t i = 0; i < services().get_count(); ++i)
        if (same_fields(services().get_item(i), was)) return &services().get_item_ref(i);
    return nullptr;
}

void on_browse(HWND page) {
    const service_properties* selected = selected_record();
    if (selected == nullptr) return;
    const service_properties was = *selected;
    const int index = selected_index;
    pfc::string8 file;
    if (uGetOpenFileName(page, "Executables (*.exe)|*.exe", 2048, "*.exe", "Please select service path", nullptr, file,
                         FALSE) != 1) {
        return;
    }
    pfc::string8 quoted = "\"";
    quoted += file;
    quoted += "\"";
    // The file dialog ran a message loop of its own, in which the selection and the list may have
    // changed: the path goes to the service that was selected when it opened.
    service_properties* record = record_found_again(was, index);
    if (record == nullptr) return;
    record->path = quoted;
    if (record == selected_record()) uSetDlgItemText(page, IDC_PATH, quoted);
}

void on_wait_process_clicked(HWND page, service_properties& record) {
    record.wait_process = check_state(page, IDC_WAIT_PROCESS);
    if (record.wait_process != 0) {
        enable(page, IDC_RELOAD_INFO, true);
    } else {
        disable_reload_info(page, record);
    }
}

void on_button_clicked(HWND page, int id) {
    switch (id) {
        case IDC_NEW:
            on_new(page);
            return;
        case IDC_REMOVE:
            on_remove(page);
            return;
        case IDC_MOVE_UP:
            on_move_up(page);
            return;
        case IDC_MOVE_DOWN:
            on_move_down(page);
            return;
        case IDC_BROWSE:
            on_browse(page);
            return;
    }
    service_properties* record = selected_record();
    if (record == nullptr) return;
    switch (id) {
        case IDC_MINIMIZE_WINDOW:
            record->minimize_window = check_state(page, id);
            return;
        case IDC_WAIT_PROCESS:
            on_wait_process_clicked(page, *record);
            return;
        case IDC_RELOAD_INFO:
            record->reload_info = check_state(page, id);
            return;
    }
}

void on_edit_changed(HWND page, int id) {
    service_properties* record = selected_record();
    if (record == nullptr) return;
    switch (id) {
        case IDC_LABEL: {
            pfc::string8 label = edit_text(page, id);
            std::wstring row = pfc::utf16_from_utf8(label.view());
            record->label = std::move(label);
            set_row_text(page, selected_index, std::move(row));
            return;
        }
        case IDC_PATH:
            record->path = edit_text(page, id);
            return;
        case IDC_GROUPING_PATTERN:
            record->grouping_pattern = edit_text(page, id);
            return;
        case IDC_FILTER:
            record->filter = edit_text(page, id);
            return;
    }
}

void on_command(HWND page, int id, int code) {
    if (code == BN_CLICKED) {
        on_button_clicked(page, id);
    } else if (code == EN_UPDATE) {
        // At EN_UPDATE the edit already holds the new text, though it has not drawn it yet.
        on_edit_changed(page, id);
    }
}

void on_notify(HWND page, const NMHDR& header, LPARAM lparam) {
    if (header.idFrom == IDC_SERVICE_LIST && header.code == LVN_ITEMCHANGED) {
        // NMHDR is the first member of the larger structure, so once sender and code are known,
        // lparam can be read as that structure.
        const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lparam);
        // Text and focus changes raise the same notification. Only a flipped selected bit counts,
        // so that typing a label, which rewrites the row, does not reload the fields.
        if ((change.uChanged & LVIF_STATE) != 0 && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0) {
            on_selection_changed(page);
        }
    } else if (header.idFrom == IDC_THREAD_COUNT_SPIN && header.code == UDN_DELTAPOS) {
        on_thread_step(page, reinterpret_cast<const NMUPDOWN*>(lparam)->iDelta);
    }
}

INT_PTR handle_message(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            on_init(page);
            return TRUE;
        case WM_NOTIFY:
            on_notify(page, *reinterpret_cast<const NMHDR*>(lparam), lparam);
            // TRUE only marks the message as handled. A control reads its answer from
            // DWLP_MSGRESULT, which is not set here, so the spin control's step goes ahead.
            return TRUE;
        case WM_COMMAND:
            on_command(page, LOWORD(wparam), HIWORD(wparam));
            return TRUE;
    }
    return FALSE;
}

// Nothing may unwind through the dialog procedure into the host's window code: an action that
// runs out of memory ends there, and each action changes the list whole or not at all.
INT_PTR CALLBACK page_procedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
    try {
        return handle_message(page, message, wparam, lparam);
    } catch (...) {
        return TRUE;
    }
}

}  // namespace

HWND preferences_page_quillet::create(HWND parent) {
    // The page must not depend on the host having registered the list and up-down classes.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    // on_init() runs through WM_INITDIALOG before this call returns, so the host receives a filled
    // page, or null when the dialog cannot be created.
    return CreateDialogParamW(core_api::get_my_instance(), MAKEINTRESOURCEW(IDD_PREFERENCES), parent, page_procedure,
                              0);
}

const char* preferences_page_quillet::get_name() { return display_name; }
GUID preferences_page_quillet::get_guid() { return page_guid; }
GUID preferences_page_quillet::get_parent_guid() { return preferences_page_guid_tools; }
// The page offers no reset, which is why reset() does nothing.
bool preferences_page_quillet::reset_query() { return false; }
void preferences_page_quillet::reset() {}
bool preferences_page_quillet::get_help_url(pfc::string_base&) { return false; }
double preferences_page_quillet::get_sort_priority() { return 0.0; }
