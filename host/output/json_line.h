#pragma once
// One JSON object, written on one line: what host.exe prints with --json, so that a script reads
// every text exactly, without parsing rules of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class json_object {
public:
    json_object& text(std::string_view key, std::string_view value);
    json_object& number(std::string_view key, long long value);
    json_object& flag(std::string_view key, bool value);
    // null when there is no value
    json_object& number_or_null(std::string_view key, std::optional<long long> value);
    json_object& texts(std::string_view key, const std::vector<std::string>& values);
    json_object& object(std::string_view key, const json_object& value);

    // {"key":value,...}, in the order the members were added
    std::string line() const { return "{" + m_members + "}"; }

private:
    void key(std::string_view name);
    std::string m_members;
};

// A JSON string literal of a UTF-8 text; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view text);
