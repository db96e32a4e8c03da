// The failure a field text that is not a number gives, as the user reads it (the failure report
// adds the full stop), written here apart from costing/ for the tests to expect.
#pragma once

#include <string>
#include <string_view>

inline std::string ConversionMessage(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}
