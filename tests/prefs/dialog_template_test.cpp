// The compiled dialog template, read back from the modules that carry it and compared field by
// field with the page's layout.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pfc/string_convert.h"
#include "ui/resource.h"

namespace {

// The id of labels and the group box, stored as 0xFFFFFFFF. Several controls share it, so a
// control is matched by its position in the table and not by its id.
constexpr DWORD unaddressed = static_cast<DWORD>(-1);

// One expected control. Position and size are in dialog units, as the template stores them, not in
// pixels.
struct control_layout {
    DWORD id;
    const char* class_name;
    DWORD style;
    const char* text;
    short x, y, cx, cy;
};

constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD label_style = child | WS_GROUP | SS_LEFT;
constexpr DWORD text_edit = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD push_button = child | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD check_box = child | WS_TABSTOP | BS_AUTOCHECKBOX;

// The order is part of the layout: the check compares entry i with the template's control i, and
// dialogs create and tab through controls in that order. The up-down control 40010 must directly
// follow the edit 40009, because UDS_AUTOBUDDY takes the preceding window as its buddy.
const control_layout expected_controls[] = {
    {40006, "SysListView32",
     child | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT | LVS_NOSORTHEADER,
     "", 12, 10, 251, 118},
    {unaddressed, "BUTTON", child | BS_GROUPBOX, "Service properties", 12, 132, 309, 152},
    {unaddressed, "STATIC", label_style, "Label:", 22, 147, 20, 15},
    {40004, "EDIT", text_edit, "", 47, 145, 234, 15},
    {unaddressed, "STATIC", label_style, "Path:", 22, 167, 20, 15},
    {40005, "EDIT", text_edit, "", 47, 165, 234, 15},
    {40002, "BUTTON", push_button, "...", 287, 165, 20, 15},
    {40007, "BUTTON", check_box, "Minimize window", 22, 185, 80, 15},
    {40008, "BUTTON", check_box, "Wait process", 107, 185, 60, 15},
    {40011, "BUTTON", check_box, "Reload info when finished", 192, 185, 95, 15},
    {unaddressed, "STATIC", label_style, "Thread count (0 = auto detect):", 22, 207, 110, 15},
    {40009, "EDIT", text_edit | ES_READONLY | ES_NUMBER, "", 135, 204, 26, 15},
    {40010, "msctls_updown32",
     child | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, "", 149, 204, 11, 15},
    {unaddressed, "STATIC", label_style, "Album grouping pattern:", 22, 229, 80, 13},
    {40012, "EDIT", text_edit, "", 107, 227, 174, 15},
    {unaddressed, "STATIC", label_style, "Filter(Query Syntax):", 22, 249, 70, 13},
    {40013, "EDIT", text_edit, "", 107, 247, 174, 15},
    {40003, "BUTTON", push_button, "New", 272, 10, 43, 15},
    {40000, "BUTTON", push_button, "Remove", 272, 30, 43, 15},
    {40014, "BUTTON", push_button, "Move up", 272, 50, 43, 15},
    {40001, "BUTTON", push_button, "Move down", 272, 70, 43, 15},
    {unaddressed, "STATIC", label_style, "Note: you can use %path_group% and %group_index% for commandline.", 22, 267,
     245, 12},
};

// Reads the variable-length fields of a DLGTEMPLATEEX in order.
class template_reader {
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    template_reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <class T>
    T value() {
        // Checked before the copy, so a truncated template throws instead of reading past the
        // resource, and the offset stays where it was.
        if (m_offset + sizeof(T) > m_size) throw std::runtime_error("template ends early");
        T out;
        // Copying byte by byte needs no aligned address and no T object in the resource.
        std::memcpy(&out, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return out;
    }
    // A text, or the name of a predefined class given by its ordinal.
    std::string name_or_ordinal() {
        // The word 0xFFFF announces an ordinal in the next word: 0xFFFF 0x0080 gives "BUTTON". Any
        // other first word belongs to a text, and as it was only peeked at, text() still reads it.
        if (peek_word() == 0xFFFF) {
            value<uint16_t>();
            return ordinal_name(value<uint16_t>());
        }
        return text();
    }
    std::string text() {
        // Gathers UTF-16 units up to the zero word and consumes that too, leaving the offset on
        // the next field. An absent menu, class or caption is a lone zero word and comes out as
        // "".
        std::wstring wide;
        while (const uint16_t c = value<uint16_t>()) wide += static_cast<wchar_t>(c);
        return pfc::utf8_from_utf16(wide);
    }
    // Moves without a bounds check; if this passes the end, the next value() throws.
    void skip(size_t n) { m_offset += n; }
    // Rounds up to a multiple of 4 counted from the start of the template: 306 becomes 308, 308
    // stays.
    void align_dword() { m_offset = (m_offset + 3) & ~size_t{3}; }

private:
    // Reads through value(), so peeking at the end of the data throws as well.
    uint16_t peek_word() {
        uint16_t w = value<uint16_t>();
        m_offset -= sizeof(w);
        return w;
    }
    static std::string ordinal_name(uint16_t ordinal) {
        switch (ordinal) {
            case 0x80:
                return "BUTTON";
            case 0x81:
                return "EDIT";
            case 0x82:
                return "STATIC";
        }
        // An unlisted ordinal stays visible in a failed comparison: 0x83 gives "#131".
        return "#" + std::to_string(ordinal);
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

struct dialog_header {
    uint16_t version = 0, signature = 0;
    DWORD help_id = 0, ex_style = 0, style = 0;
    uint16_t control_count = 0;
    short cx = 0, cy = 0;
    std::string menu, window_class, caption, typeface;
    uint16_t point_size = 0, weight = 0;
    uint8_t italic = 0, charset = 0;
};

struct control_item {
    DWORD help_id = 0, ex_style = 0, style = 0, id = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string class_name, text;
    uint16_t creation_data_size = 0;
};

struct dialog_template {
    dialog_header header;
    std::vector<control_item> controls;
};

// The order of the reads is the format: each one moves the offset, so a swapped or dropped line
// shifts every later field. The font fields, from point size to typeface, exist only in a template
// whose style has DS_SETFONT, and are read here on that condition.
dialog_template parse(const uint8_t* data, size_t size) {
    template_reader in(data, size);
    dialog_template out;
    dialog_header& h = out.header;
    h.version = in.value<uint16_t>();
    h.signature = in.value<uint16_t>();
    h.help_id = in.value<DWORD>();
    h.ex_style = in.value<DWORD>();
    h.style = in.value<DWORD>();
    h.control_count = in.value<uint16_t>();
    in.value<short>();  // x and y: where the host puts the page is the host's business
    in.value<short>();
    h.cx = in.value<short>();
    h.cy = in.value<short>();
    h.menu = in.name_or_ordinal();
    h.window_class = in.name_or_ordinal();
    h.caption = in.text();
    h.point_size = in.value<uint16_t>();
    h.weight = in.value<uint16_t>();
    h.italic = in.value<uint8_t>();
    h.charset = in.value<uint8_t>();
    h.typeface = in.text();
    for (uint16_t i = 0; i < h.control_count; ++i) {
        // Every item starts on a DWORD boundary, but texts end on any word. A "Path:" label takes
        // 24 bytes of fixed fields, 4 of class ordinal, 12 of text and 2 of size, 42 in all, so 2
        // bytes of padding follow.
        in.align_dword();
        control_item c;
        c.help_id = in.value<DWORD>();
        c.ex_style = in.value<DWORD>();
        c.style = in.value<DWORD>();
        c.x = in.value<short>();
        c.y = in.value<short>();
        c.cx = in.value<short>();
        c.cy = in.value<short>();
        c.id = in.value<DWORD>();
        c.class_name = in.name_or_ordinal();
        c.text = in.name_or_ordinal();
        c.creation_data_size = in.value<uint16_t>();
        // Creation data is stepped over unread; without this the next item would be read from
        // inside it.
        in.skip(c.creation_data_size);
        out.controls.push_back(c);
    }
    return out;
}

// The locked bytes belong to the module and need no release, but it must stay loaded during the
// call. The result holds its own copies and may outlive it.
dialog_template load_template(HMODULE module) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDD_PREFERENCES), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!found) throw std::runtime_error("no dialog resource 100");
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    return parse(data, SizeofResource(module, found));
}

// unique_ptr skips the deleter for a null handle, so a failed load frees nothing.
struct module_deleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using module_handle = std::unique_ptr<std::remove_pointer_t<HMODULE>, module_deleter>;

void expect_page_template(HMODULE module) {
    const dialog_template t = load_template(module);
    const dialog_header& h = t.header;
    EXPECT_EQ(h.version, 1);
    // Version 1 with this signature marks the extended format, the only one parse() understands.
    EXPECT_EQ(h.signature, 0xFFFF) << "an extended template";
    EXPECT_EQ(h.help_id, 0u);
    EXPECT_EQ(h.ex_style, 0u);
    EXPECT_EQ(h.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS | DS_CENTER));
    EXPECT_EQ(h.cx, 338);
    EXPECT_EQ(h.cy, 305);
    EXPECT_EQ(h.menu, "");
    EXPECT_EQ(h.window_class, "");
    EXPECT_EQ(h.caption, "");
    EXPECT_EQ(h.point_size, 8);
    EXPECT_EQ(h.weight, 400);
    EXPECT_EQ(h.italic, 0);
    EXPECT_EQ(h.charset, 1);
    EXPECT_EQ(h.typeface, "Ms Shell Dlg");

    // Must be an ASSERT: it leaves the function on a mismatch, before the loop could index past
    // the end of expected_controls.
    ASSERT_EQ(t.controls.size(), std::size(expected_controls));
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const control_item& c = t.controls[i];
        const control_layout& want = expected_controls[i];
        // Labels share one id, printed as 4294967295, so the index and text tell which control
        // failed.
        SCOPED_TRACE("control " + std::to_string(i) + " \"" + want.text + "\" " + std::to_string(want.id));
        EXPECT_EQ(c.id, want.id);
        // Window class names are case-insensitive; the resource compiler stores them in upper case.
        EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, c.class_name.c_str(), -1, want.class_name, -1),
                  CSTR_EQUAL)
            << c.class_name;
        EXPECT_EQ(c.style, want.style) << std::hex << c.style << " instead of " << want.style;
        EXPECT_EQ(c.ex_style, 0u);
        EXPECT_EQ(c.help_id, 0u);
        EXPECT_EQ(c.text, want.text);
        EXPECT_EQ(c.x, want.x);
        EXPECT_EQ(c.y, want.y);
        EXPECT_EQ(c.cx, want.cx);
        EXPECT_EQ(c.cy, want.cy);
        EXPECT_EQ(c.creation_data_size, 0);
    }
}

TEST(dialog_template, the_component_dll_carries_the_page_layout) {
    // Loaded as data, the DLL runs no DllMain and needs none of its imports, yet its resources can
    // be found.
    module_handle dll(
        LoadLibraryExW(L"quillet.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(dll) << "quillet.dll beside the test: " << GetLastError();
    expect_page_template(dll.get());
}

// The in-process page of the other tests creates its window from this copy.
TEST(dialog_template, the_test_program_carries_the_same_layout) { expect_page_template(GetModuleHandleW(nullptr)); }

}  // namespace
