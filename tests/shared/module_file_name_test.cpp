// Full paths of modules in UTF-8, whatever their length and characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pfc/string_convert.h"
#include "shared.h"

namespace {

// Holds one reference to a loaded DLL. A failed load leaves a null handle, which the test must
// check and the destructor skips. Copying is forbidden because two owners would free the same
// reference twice.
class loaded_module {
public:
    explicit loaded_module(const std::wstring& path) : m_module(LoadLibraryW(path.c_str())) {}
    ~loaded_module() {
        if (m_module) FreeLibrary(m_module);
    }
    loaded_module(const loaded_module&) = delete;
    loaded_module& operator=(const loaded_module&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module;
};

// Folders and files that a test makes, removed innermost first (recursive removal does not
// cope with paths this long).
class temporary_tree {
public:
    // The root is recorded first and so removed last. A folder must be added before what lies in
    // it, since removal runs backwards through the list.
    explicit temporary_tree(std::filesystem::path root) : m_root(std::move(root)) { add_folder(m_root); }
    ~temporary_tree() {
        // A destructor must not throw, so failures are dropped. remove() deletes a folder only
        // when it is empty, so a file never passed to add_file would keep its parents on disk.
        std::error_code ignored;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) std::filesystem::remove(*it, ignored);
    }
    temporary_tree(const temporary_tree&) = delete;
    temporary_tree& operator=(const temporary_tree&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // Makes one level only, so the parent must exist already.
    std::filesystem::path add_folder(const std::filesystem::path& folder) {
        std::filesystem::create_directory(folder);
        m_made.push_back(folder);
        return folder;
    }
    // Only notes the path for removal; the caller creates the file. If that fails, removing a file
    // that is not there does no harm.
    std::filesystem::path add_file(const std::filesystem::path& file) {
        m_made.push_back(file);
        return file;
    }

private:
    std::filesystem::path m_root;
    std::vector<std::filesystem::path> m_made;
};

std::filesystem::path exe_folder() {
    wchar_t buffer[MAX_PATH];
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return std::filesystem::path(buffer).parent_path();
}

}  // namespace

TEST(module_file_name, of_the_process_executable) {
    pfc::string8 path;
    ASSERT_TRUE(uGetModuleFileName(nullptr, path));
    EXPECT_EQ(path.str(), pfc::utf8_from_utf16((exe_folder() / L"test_shared.exe").wstring()));
}

TEST(module_file_name, of_a_module_under_a_long_folder_with_other_letters) {
    // Ünïcødé ♫, nested past the 260 characters of the classic buffer
    const std::wstring part = L"\u00DCn\u00EFc\u00F8d\u00E9 \u266B " + std::wstring(50, L'x');
    temporary_tree tree(std::filesystem::temp_directory_path() / L"velmarin module name");
    std::filesystem::path folder = tree.root();
    // Each level adds 61 characters: a separator, the ten at the start of part and fifty x's. Four
    // levels make 244, and the names of the root and the file carry the path past MAX_PATH.
    for (int i = 0; i < 4; ++i) folder = tree.add_folder(folder / part);
    const std::filesystem::path copy = tree.add_file(folder / L"m\u00F3dulo \u266B.dll");
    // A copy left behind by an interrupted run is overwritten instead of failing the test.
    std::filesystem::copy_file(exe_folder() / L"shared.dll", copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(copy.wstring().size(), size_t{MAX_PATH});

    // Declared after tree, so it is destroyed first: Windows does not delete a DLL that is still
    // loaded, and its folders would then stay as well.
    loaded_module module(copy.wstring());
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    pfc::string8 path;
    ASSERT_TRUE(uGetModuleFileName(module.get(), path));
    EXPECT_EQ(pfc::utf16_from_utf8(path.str()), copy.wstring());
}

TEST(module_file_name, unknown_module_fails_and_leaves_the_text) {
    pfc::string8 path("unchanged");
    // 0x10 is not the address of a loaded module, so the lookup fails and must not touch the
    // output.
    EXPECT_FALSE(uGetModuleFileName(reinterpret_cast<HMODULE>(0x10), path));
    EXPECT_EQ(path.str(), "unchanged");
}
