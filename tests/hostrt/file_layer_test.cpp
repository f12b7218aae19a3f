// The host's one way to read and write a file, against real files: readers that never hinder a
// writer, a short read that is the end, whole files that are either old or new, a file that
// another program holds waited for a while.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <thread>

#include "file_error.h"
#include "file_reading.h"
#include "file_replacement.h"
#include "owned_handle.h"
#include "pfc/string_convert.h"

namespace {

constexpr file_size_limit ten_bytes{10, "ten bytes"};
constexpr file_size_limit plenty{1 << 20, "a mebibyte"};

class file_layer : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"velmarin_file_layer_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_path = m_folder + L"\\file.bin";
    }
    void TearDown() override {
        DeleteFileW(m_path.c_str());
        DeleteFileW(temporary_of(m_path).c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    void put(const std::string& bytes) const { ASSERT_TRUE(write_whole_file(m_path, bytes)); }
    std::string text() const { return read_whole_file(m_path, plenty); }
    static std::string message(const std::function<void()>& failing) {
        try {
            failing();
        } catch (const file_error& error) {
            return error.what();
        }
        return "no failure";
    }
    std::string shown(const std::wstring& path) const { return pfc::utf8_from_utf16(path); }
    // Held as a program that shares nothing holds it.
    owned_handle held_exclusively() const {
        return owned_handle(
            CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    std::wstring m_folder, m_path;
};

TEST_F(file_layer, a_whole_file_is_read_up_to_its_limit_and_a_missing_one_is_none) {
    EXPECT_EQ(read_file_if_present(m_path, ten_bytes), std::nullopt);
    EXPECT_EQ(message([&] { read_whole_file(m_path, ten_bytes); }), shown(m_path) + ": file not found");
    const std::wstring in_no_folder = m_folder + L"\\none\\file.txt";
    EXPECT_EQ(message([&] { read_whole_file(in_no_folder, ten_bytes); }), shown(in_no_folder) + ": no such folder");
    EXPECT_EQ(message([&] { read_file_if_present(m_folder, ten_bytes); }), shown(m_folder) + " is a folder");
    for (const std::string& bytes : {std::string(), std::string("0123456789"), std::string("a\0b\r\n", 5)}) {
        put(bytes);
        EXPECT_EQ(read_file_if_present(m_path, ten_bytes), bytes);
    }
    put("0123456789A");
    EXPECT_EQ(message([&] { read_whole_file(m_path, ten_bytes); }),
              shown(m_path) + ": the file is larger than ten bytes");
}

TEST_F(file_layer, a_read_that_gives_fewer_bytes_than_asked_is_where_the_file_ends) {
    put(std::string(100, 'x'));
    const readable_file file(m_path, plenty);
    EXPECT_EQ(file.size(), 100u);
    {
        // Cut short by another program after the reader opened it.
        const owned_handle writer(CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(writer);
        LARGE_INTEGER at{};
        at.QuadPart = 40;
        ASSERT_TRUE(SetFilePointerEx(writer.get(), at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(writer.get()));
    }
    std::string into(100, '\0');
    EXPECT_EQ(file.read_at(0, into.data(), into.size()), 40u);
    EXPECT_EQ(file.read_at(30, into.data(), 20), 10u);
    EXPECT_EQ(file.read_at(40, into.data(), 20), 0u);
}

TEST_F(file_layer, a_file_that_a_reader_holds_open_is_replaced_whole_once_the_reader_lets_go) {
    put("old bytes");
    std::optional<readable_file> reader(readable_file(m_path, plenty));
    // Windows, and Wine as it, renames over a file only once no handle is open on it (short of
    // POSIX renames): the write waits for the reader, which reads on what it opened meanwhile.
    std::thread reads([&] {
        Sleep(300);
        std::string into(64, '\0');
        into.resize(reader->read_at(0, into.data(), into.size()));
        EXPECT_EQ(into, "old bytes");
        reader.reset();
    });
    const std::string failure = message([&] { write_whole_file(m_path, "new bytes, longer"); });
    reads.join();
    EXPECT_EQ(failure, "no failure");
    EXPECT_EQ(text(), "new bytes, longer");
    EXPECT_EQ(GetFileAttributesW(temporary_of(m_path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(file_layer, an_existing_file_is_kept_when_asked_and_no_temporary_stays) {
    put("first");
    EXPECT_FALSE(write_whole_file(m_path, "second", existing_file::keep));
    EXPECT_EQ(text(), "first");
    EXPECT_EQ(GetFileAttributesW(temporary_of(m_path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(file_layer, a_file_that_another_program_holds_is_waited_for_a_while_then_refused_in_plain_words) {
    put("before");
    {
        owned_handle other = held_exclusively();
        ASSERT_TRUE(other);
        // Let go of soon after the write began: the write waits and succeeds.
        std::thread lets_go([&] {
            Sleep(300);
            other.reset();
        });
        const std::string failure = message([&] { write_whole_file(m_path, "after"); });
        lets_go.join();
        EXPECT_EQ(failure, "no failure");
        EXPECT_EQ(text(), "after");
    }
    {
        const owned_handle other = held_exclusively();
        ASSERT_TRUE(other);
        // Wine refuses the rename as access denied where Windows answers a sharing violation.
        EXPECT_EQ(message([&] { write_whole_file(m_path, "never"); }), shown(m_path) + ": access denied");
        EXPECT_EQ(message([&] { read_whole_file(m_path, plenty); }), shown(m_path) + ": in use by another program");
    }
    EXPECT_EQ(text(), "after");
    EXPECT_EQ(GetFileAttributesW(temporary_of(m_path).c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
