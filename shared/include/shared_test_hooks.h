#pragma once
// What shared.dll offers to tests and to host.exe's scripted commands, never to a component:
// answers to the file dialog, for those that cannot click in one.
#include <optional>
#include <string>

#include "shared.h"

// What one uGetOpenFileName call was given; a text argument given as null is nullopt.
struct uGetOpenFileName_call {
    HWND parent = nullptr;
    std::optional<std::string> filter;
    unsigned filter_index = 0;
    std::optional<std::string> default_extension;
    std::optional<std::string> title;
    std::optional<std::string> initial_folder;
    std::string offered_file;  // the text that out held
    BOOL save = FALSE;
    bool operator==(const uGetOpenFileName_call&) const = default;
};

// Answers one uGetOpenFileName call made while it lives, without showing the dialog, with what
// the dialog would give for file (UTF-8): its full path; a cancel when file is null. Answers
// alive at once take the calls in the order they were made. An answer that no call took is
// dropped with it, so it can never answer a call that was meant for someone else.
class SHARED_EXPORT uGetOpenFileName_answer {
public:
    explicit uGetOpenFileName_answer(const char* file);
    ~uGetOpenFileName_answer();
    uGetOpenFileName_answer(const uGetOpenFileName_answer&) = delete;
    uGetOpenFileName_answer& operator=(const uGetOpenFileName_answer&) = delete;

    // The arguments of the call that this answer answered; nullopt while no call took it.
    std::optional<uGetOpenFileName_call> answered() const;

    struct pending;

private:
    pending* m_pending;
};
