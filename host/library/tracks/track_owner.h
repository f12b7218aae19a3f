#pragma once
// What a library_track knows of the store that holds it: one count of references for all of its
// tracks, and a home for the fields that a reload gives one of them. Below both the track and
// the store, so that a track reaches its store without knowing it.
#include <memory>

#include "track_fields.h"

class track_owner {
public:
    virtual int add_ref() noexcept = 0;
    virtual int release() noexcept = 0;
    // A copy of fields (from another load) that lives as long as the owner's tracks; any thread.
    virtual const track_fields& copy_fields(const track_fields& fields,
                                            const std::shared_ptr<const library_columns>& columns) = 0;

protected:
    ~track_owner() = default;
};
