// What the host's readers leave to other programs, against real files: a file that the host has
// open to read can be deleted or renamed away meanwhile, and a configuration in a folder that
// does not exist is no configuration rather than an error.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "file_reading.h"
#include "file_replacement.h"
#include "host_process.h"
#include "pfc/string_convert.h"
#include "profile_config.h"
#include "profile_lock.h"

namespace {

constexpr file_size_limit plenty{1 << 20, "a mebibyte"};

class reading_beside_others : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(write_whole_file(m_path, "what the reader reads")); }
    static bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static std::string read_all(const readable_file& file) {
        std::string bytes(64, '\0');
        bytes.resize(file.read_at(0, bytes.data(), bytes.size()));
        return bytes;
    }

    scratch_folder m_scratch;
    std::wstring m_folder = pfc::utf16_from_utf8(m_scratch.path());
    std::wstring m_path = m_folder + L"file.bin";
    std::wstring m_other = m_folder + L"moved.bin";
};

// Another program's calls are the same calls: sharing is a matter of the handles open on a file,
// whichever process holds them.
TEST_F(reading_beside_others, a_file_being_read_can_be_deleted_by_another_program) {
    const readable_file reader(m_path, plenty);
    EXPECT_TRUE(DeleteFileW(m_path.c_str())) << GetLastError();
    EXPECT_EQ(read_all(reader), "what the reader reads");
}

TEST_F(reading_beside_others, a_file_being_read_can_be_renamed_away_by_another_program) {
    const std::optional<readable_file> reader = readable_file::open_if_present(m_path, plenty);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(MoveFileExW(m_path.c_str(), m_other.c_str(), 0)) << GetLastError();
    EXPECT_FALSE(exists(m_path));
    EXPECT_EQ(read_all(*reader), "what the reader reads");
}

TEST_F(reading_beside_others, a_configuration_whose_folder_does_not_exist_is_absent) {
    const std::wstring missing = m_folder + L"no such folder";
    EXPECT_EQ(read_file_if_present(missing + L"\\config.bin", plenty), std::nullopt);
    profile_lock lock(missing);
    const profile_config config(missing, L"quillet.dll", lock);
    EXPECT_EQ(config.stored(), std::nullopt);
    EXPECT_FALSE(exists(missing)) << "reading made nothing";
}

}  // namespace
