#pragma once
// The tracks of one library load and every text they point into: locations, cells and the field
// records, written into large blocks that never move. The store counts references for all its
// tracks at once and goes with the last of them (the library holds one). Texts are only ever
// added, so threads that format tracks read them without a lock while a reload adds more.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "library_track.h"
#include "track_fields.h"
#include "track_owner.h"

class track_store final : public track_owner {
public:
    track_store(const track_store&) = delete;
    track_store& operator=(const track_store&) = delete;

    class reference {
    public:
        reference() = default;
        explicit reference(track_store* store) : m_store(store) {
            if (m_store) m_store->add_ref();
        }
        reference(const reference& other) : reference(other.m_store) {}
        reference(reference&& other) noexcept : m_store(std::exchange(other.m_store, nullptr)) {}
        reference& operator=(reference other) noexcept {
            std::swap(m_store, other.m_store);
            return *this;
        }
        ~reference() {
            if (m_store) m_store->release();
        }
        track_store* operator->() const { return m_store; }
        track_store& operator*() const { return *m_store; }
        explicit operator bool() const { return m_store != nullptr; }

    private:
        track_store* m_store = nullptr;
    };
    static reference make();

    int add_ref() noexcept override { return ++m_references; }
    int release() noexcept override;

    // Texts and records that one thread of a load writes; the store keeps them once it adopts them.
    class arena {
    public:
        // A zero-terminated copy of text, which stored_text reads back.
        const char* copy_text(std::string_view text);
        // A record that keeps kept_count cells (fields.kept_cells()), to be filled before a track
        // points to it.
        track_fields& new_fields(const library_columns& columns, size_t kept_count);

    private:
        friend class track_store;
        void* allocate(size_t bytes, size_t alignment);

        std::vector<std::unique_ptr<char[]>> m_blocks;
        char* m_free = nullptr;
        size_t m_free_size = 0;
    };
    // Consecutive rows of a load, each track made with this store, in small runs of an arena: a
    // load of a million tracks on several threads would wait on the heap's lock for each run.
    class rows {
    public:
        library_track& add(arena& texts, track_store& store, const char* location, uint32_t subsong,
                           const track_fields* fields);
        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        library_track& operator[](size_t row) const { return m_runs[row / run_size][row % run_size]; }

    private:
        static constexpr size_t run_size = 64;
        std::vector<library_track*> m_runs;
        size_t m_size = 0;
    };

    // While loading, on one thread: the rows go on with these, and the texts of arena stay.
    void append(rows part);
    void adopt(arena&& texts);
    size_t count() const { return m_count; }
    library_track& track(size_t row);
    template <typename Visit>
    void for_each_track(Visit visit) {
        for (const rows& part : m_parts)
            for (size_t row = 0; row < part.size(); ++row) visit(part[row]);
    }

    const track_fields& copy_fields(const track_fields& fields,
                                    const std::shared_ptr<const library_columns>& columns) override;
    void keep(std::shared_ptr<const library_columns> columns);

private:
    track_store() = default;
    ~track_store() = default;

    std::atomic<int> m_references{0};
    std::vector<rows> m_parts;
    std::vector<size_t> m_part_ends;  // the row after each part's last
    size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::mutex m_later_lock;  // for what is added after the load
    arena m_later;
    std::vector<std::shared_ptr<const library_columns>> m_columns;
};
